/*
 * Builds a top-level About window with a program picture on the left. On the right sit two shaded
 * panels, one with the maker's name and contact lines and one with a numbered product list, above
 * an Ok button. The window deletes itself when closed, and both Ok and Escape close it. Its size
 * and position are given in twips and converted with shell::Twips.
 */
#include "frmAbout.h"

#include "ShellForms.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The panel paints its own background in a lighter grey than the window's. This works through the
// palette because autoFillBackground fills with QPalette::Window.
QFrame* shadedPanel(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, QColor(236, 236, 236));
    panel->setPalette(p);
    return panel;
}

} // namespace

// CustomizeWindowHint replaces the default title-bar buttons with only those listed, so the window
// has close and minimize but no maximize. Qt::Window makes it a separate top-level window even
// though it has a parent.
frmAbout::frmAbout(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                              | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(212, 212, 212));
    setPalette(pal);

    auto* picture = new QLabel(this);
    picture->setPixmap(shell::ProgramPicture(96));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    QFrame* maker = shadedPanel(this);
    auto* makerLayout = new QVBoxLayout(maker);
    auto* name = new QLabel(QStringLiteral("Brevant Software Systems"), maker);
    QFont big = name->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    name->setFont(big);
    makerLayout->addWidget(name);
    makerLayout->addWidget(new QLabel(QStringLiteral("402, Sai Chambers, Ganeshkhind Road, Shivajinagar, Pune 411005, India"), maker));
    makerLayout->addWidget(new QLabel(QStringLiteral("Telephone: +91 20 2553 0400    E-mail: support@brevant.example    "
                                                     "Web: www.brevant.example"),
                                      maker));

    QFrame* products = shadedPanel(this);
    auto* productLayout = new QVBoxLayout(products);
    auto* heading = new QLabel(QStringLiteral("Our other products"), products);
    QFont h = heading->font();
    h.setBold(true);
    h.setUnderline(true);
    heading->setFont(h);
    QPalette red = heading->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    heading->setPalette(red);
    productLayout->addWidget(heading);
    const char* const list[] = {"Brevant ERP (Purchase)", "Brevant ERP (Stores and Inventory)",
                                "Brevant ERP (Production Planning)", "Brevant ERP (Financial Accounts)",
                                "Brevant ERP (Excise and Sales Tax)", "Brevant Payroll"};
    int n = 0;
    // ++n numbers the entries from 1, so the first line reads "1. " followed by the first name in
    // the list.
    for (const char* p : list)
        productLayout->addWidget(new QLabel(QStringLiteral("%1. %2").arg(++n).arg(QString::fromLatin1(p)), products));
    productLayout->addStretch();

    Command1 = new QPushButton(QStringLiteral("&Ok"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Escape is a shortcut of the button itself, so pressing it closes the window just as a click
    // does.
    Command1->setShortcut(QKeySequence(Qt::Key_Escape));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);

    auto* right = new QVBoxLayout;
    right->addWidget(maker);
    right->addWidget(products, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(right, 1);
    resize(shell::Twips(9060), shell::Twips(7095) - 100);
    move(shell::Twips(1200), shell::Twips(1000));
}
