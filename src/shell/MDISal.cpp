#include "MDISal.h"

#include "Globals.h"
#include "LibFun01.h"
#include "MKChkRgt.h"
#include "MKFrmChk.h"
#include "Prompt.h"
#include "RightsTree.h"
#include "ShellForms.h"
#include "ShellStores.h"
#include "SubMainSal.h"
#include "UnsavedEntry.h"
#include "UserMngSal.h"
#include "WindowRegistry.h"
#include "ui/ChildWindowFrame.h"
#include "ui/FormKeys.h"
#include "frmAbout.h"
#include "frmChangePwd.h"
#include "frmLoginSal.h"
#include "frmSelAccSal.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QToolBar>

const QString MDISal::kCaption = QStringLiteral("Marovik KALTRA-ERP (Sales) 2.1");

namespace {

// The menu tree. Names are data: user rights are stored by them (the misspelt nmuDCRptSum2 too).
// A name ending in "0" is a top menu, "1" to "5" a menu governed by rights (its level), anything
// else always available; separators end in "l".
struct MenuDef {
    const char* name;
    const char* caption;
    const char* parent;   // empty for a top menu
    const char* shortcut;
};

const MenuDef kMenus[] = {
    {"mnuMain0", "&Main  ", "", ""},
    {"mnuLogIn", "Log &In", "mnuMain0", "Ctrl+I"},
    {"mnuLogOut", "Log &Out", "mnuMain0", "Ctrl+O"},
    {"mnuChPWD1", "&Change Password", "mnuMain0", ""},
    {"mnuUsrMst1", "&User Master", "mnuMain0", ""},
    {"mnuUsrRights1", "User &Rights", "mnuMain0", ""},
    {"mnuMainSepAl", "-", "mnuMain0", ""},
    {"mnuSelComp", "&Select Company", "mnuMain0", ""},
    {"mnuMainSepBl", "-", "mnuMain0", ""},
    {"mnuExit", "E&xit", "mnuMain0", "Ctrl+Q"},
    {"mnuEnt0", "&Entries", "", ""},
    {"mnuSalOrd1", "Sales &Order", "mnuEnt0", ""},
    {"mnuSOSch1", "Sales Order S&chedule", "mnuEnt0", ""},
    {"mnuSOAmend1", "Sales &Order Amendment", "mnuEnt0", ""},
    {"mnuEntSepAl", "-", "mnuEnt0", ""},
    {"mnuDelCh1", "&Delivery Challan", "mnuEnt0", ""},
    {"mnuEntSepBl", "-", "mnuEnt0", ""},
    {"mnuSal1", "&Sales Invoice", "mnuEnt0", ""},
    {"mnuRpt0", "&Reports", "", ""},
    {"mnuPendRpt1", "&Pending Reports", "mnuRpt0", ""},
    {"mnuRptSepAl", "-", "mnuRpt0", ""},
    {"mnuExRpts1", "&Executed/Adjusted Reports", "mnuRpt0", ""},
    {"mnuRptSepBl", "-", "mnuRpt0", ""},
    {"mnuSORpts1", "Sales &Order Reports", "mnuRpt0", ""},
    {"mnuSODT2", "Sales Order Report- &Date Wise", "mnuSORpts1", ""},
    {"mnuSOPrt2", "Sales Order Report - &Party Wise", "mnuSORpts1", ""},
    {"mnuSOPrd2", "Sales Order Report - P&roduct Wise", "mnuSORpts1", ""},
    {"mnuRptSepCl", "-", "mnuRpt0", ""},
    {"mnuDcRpts1", "&DC Reports", "mnuRpt0", ""},
    {"mnuDCRptDt2", "Delivery Challan Report - &Date wise", "mnuDcRpts1", ""},
    {"mnuDCRptPrt2", "Delivery Challan Report - &Party Wise", "mnuDcRpts1", ""},
    {"mnuDCRptPrd2", "Delivery Challan Report - P&roduct Wise", "mnuDcRpts1", ""},
    {"nmuDCRptSum2", "Delivery Challan Report - &Summary", "mnuDcRpts1", ""},
    {"mnuRptSepDl", "-", "mnuRpt0", ""},
    {"mnuSalRpts1", "&Sales Reports", "mnuRpt0", ""},
    {"mnuSalRptSum2", "Sales Report ", "mnuSalRpts1", ""},
    {"mnuSalRptDt2", "Sales Report - &Date Wise", "mnuSalRpts1", ""},
    {"mnuSalRptPrt2", "Sales Report - &Party Wise", "mnuSalRpts1", ""},
    {"mnuSalRptPrd2", "Sales Report - P&roduct Wise", "mnuSalRpts1", ""},
    {"mnuWind", "&Window", "", ""},
    {"mnuUtil0", "&Utilities", "", ""},
    {"mnuDocPrnFrmtDef1", "&Document Print Format Definition", "mnuUtil0", ""},
    {"mnuMrgSet1", "&Document Print Margin Setting", "mnuUtil0", ""},
    {"mnuImpDat1", "&Import Date", "mnuUtil0", ""},
    {"mnuMerge1", "&Merge Data", "mnuUtil0", ""},
    {"mnuAbout", "A&bout", "", ""},
    {"mnuAbt", "&About", "mnuAbout", ""},
};

// Menus that open a window of another subsystem through the window registry (keyed by the menu
// name). Windows shared by several menus (the report windows) are kept once, by window name.
// docId: the document id a report works on; -1 none, -2 the company-year's invoice form.
struct MenuWindow {
    const char* menu;
    const char* window;
    int docId;
    const char* title;
};

const MenuWindow kMenuWindows[] = {
    {"mnuUsrMst1", "frmUserMaster", -1, ""},
    {"mnuSalOrd1", "frmSO", -1, ""},
    {"mnuSOSch1", "frmSOSch", -1, ""},
    {"mnuSOAmend1", "frmSOAmend", -1, ""},
    {"mnuDelCh1", "frmDC164", -1, ""},
    {"mnuPendRpt1", "RptPendLink", -1, ""},
    {"mnuExRpts1", "RptNonPendLink", -1, ""},
    {"mnuSODT2", "RptSODatewise", 1, ""},
    {"mnuSOPrt2", "RptSOPrtyWse", 1, ""},
    {"mnuSOPrd2", "RptSOPrdWse", 1, ""},
    {"mnuDCRptDt2", "RptWIPDatewise", 164, "Delivery Challan Report - Date Wise"},
    {"mnuDCRptPrt2", "RptWIPPrtyWse", 164, "Delivery Challan Report - Party Wise"},
    {"mnuDCRptPrd2", "RptWIPPrdWse", 164, "Delivery Challan Report - Product Wise"},
    {"nmuDCRptSum2", "RptWIPSummary", 164, "Delivery Challan Report - Summary"},
    {"mnuSalRptSum2", "RptWIPSummary", -2, "Sales Report - Summary"},
    {"mnuSalRptDt2", "RptWIPDatewise", -2, "Sales Report - Date Wise"},
    {"mnuSalRptPrt2", "RptWIPPrtyWse", -2, "Sales Report - Party Wise"},
    {"mnuSalRptPrd2", "RptWIPPrdWse", -2, "Sales Report - Product Wise"},
    {"mnuDocPrnFrmtDef1", "frmPrntFrmt", -1, ""},
    {"mnuMrgSet1", "frmPrnFrmt", -1, ""},
    {"mnuImpDat1", "frmImport", -1, ""},
    {"mnuMerge1", "frmMergeWIP", -1, ""},
};

const QString kInformative = QStringLiteral("Informative message");

// The MDI area's purple ground with the program's name in its lower right corner.
class MdiGround : public QMdiArea {
public:
    using QMdiArea::QMdiArea;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QMdiArea::paintEvent(event);
        QPainter p(viewport());
        p.setRenderHint(QPainter::Antialiasing);
        const QRect area = viewport()->rect();
        const int size = 72;
        const QPoint corner = area.bottomRight() - QPoint(size + 24, size + 24);
        p.setOpacity(0.35);
        p.drawPixmap(corner, shell::ProgramPicture(size));
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(28);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255));
        p.drawText(QRect(area.left(), corner.y(), corner.x() - 16, size), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Brevant ERP (Sales)"));
    }
};

// The frame of a child window, drawn by the program's style except for the caption, which stands at
// the left end of the title bar, beside the window's icon, rather than in its middle. Child windows
// overlap, and one in front covers the title bar behind it from some column on: a centred caption
// went with the middle of the bar and left the part still seen blank; the left end stays in sight
// longest.
class ChildFrameStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
        if (control != CC_TitleBar || !bar || !(bar->subControls & SC_TitleBarLabel) || bar->text.isEmpty()) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        QStyleOptionTitleBar withoutCaption(*bar);
        withoutCaption.text.clear();
        QProxyStyle::drawComplexControl(control, &withoutCaption, painter, widget);

        const QRect label = subControlRect(CC_TitleBar, bar, SC_TitleBarLabel, widget).adjusted(4, 0, -4, 0);
        const bool active = bar->titleBarState & State_Active;
        painter->save();
        QFont font = painter->font();
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(bar->palette.color(active ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          painter->fontMetrics().elidedText(bar->text, Qt::ElideRight, label.width()));
        painter->restore();
    }
};

// A fixed-size window's frame: a title with the system menu, minimise and close, no resizing.
constexpr Qt::WindowFlags kFixedFrame = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

void sayNoEntryForm()
{
    prompt::message(QStringLiteral("You have not defined which entry form you want to work on."
                                   "Please go to menu 'Utilities\\Entry Form Setting' then start working."),
                    prompt::Icon::Information, kInformative);
}

// The library's box for a database failure inside the entry-form look-ups.
void internalError(const db::DbError& e)
{
    prompt::message(QStringLiteral("Marovik library detected following error.\r\r%1 %2\r\r%3")
                        .arg(QString::number(-(e.code() == 0 ? 1 : e.code())), QString::fromStdString(e.what()),
                             kLibErrorClosing),
                    prompt::Icon::Critical, QStringLiteral("Marovik internal error"));
}

} // namespace

MDISal::MDISal(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDISal"));
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(shell::ProgramPicture(64)));
    shell::TrackWindows();

    mdiArea_ = new MdiGround(this);
    childFrameStyle_ = new ChildFrameStyle;
    childFrameStyle_->setParent(this);
    mdiArea_->setObjectName(QStringLiteral("MDIArea"));
    mdiArea_->setBackground(QColor(128, 0, 128));
    // The ground paints all of itself: no fill with the palette's colour underneath first.
    mdiArea_->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);

    buildMenus();
    buildToolbar();
    buildStatusBar();
    qApp->installEventFilter(this);

    // The whole screen also where no window manager maximises the window (a bare X display): the
    // widest windows (the fixed-layout invoice) need all of its width.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    else
        resize(1280, 800);
}

MDISal::~MDISal()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void MDISal::buildMenus()
{
    QHash<QString, QMenu*> menuOf;
    for (const auto& m : kMenus) {
        const QString name = QString::fromLatin1(m.name);
        const QString caption = QString::fromLatin1(m.caption);
        const QString parentName = QString::fromLatin1(m.parent);
        QAction* action = nullptr;
        if (parentName.isEmpty()) {
            QMenu* menu = menuBar()->addMenu(caption);
            menu->setObjectName(name);
            action = menu->menuAction();
            menuOf.insert(name, menu);
        } else {
            QMenu* parentMenu = menuOf.value(parentName);
            // An item that has items of its own is a submenu.
            const bool hasItems = std::any_of(std::begin(kMenus), std::end(kMenus),
                                              [&](const MenuDef& d) { return name == QLatin1String(d.parent); });
            if (caption == QLatin1String("-")) {
                action = parentMenu->addSeparator();
            } else if (hasItems) {
                QMenu* sub = parentMenu->addMenu(caption);
                sub->setObjectName(name);
                action = sub->menuAction();
                menuOf.insert(name, sub);
            } else {
                action = parentMenu->addAction(caption);
                if (*m.shortcut)
                    action->setShortcut(QKeySequence(QString::fromLatin1(m.shortcut)));
                connect(action, &QAction::triggered, this, [this, name] { RunMenu(name); });
            }
        }
        action->setObjectName(name);
        menus_.insert(name, action);
    }
    windowMenu_ = menuOf.value(QStringLiteral("mnuWind"));
    connect(windowMenu_, &QMenu::aboutToShow, this, &MDISal::rebuildWindowMenu);
}

void MDISal::rebuildWindowMenu()
{
    windowMenu_->clear();
    const auto windows = mdiArea_->subWindowList(QMdiArea::CreationOrder);
    int n = 0;
    for (QMdiSubWindow* sub : windows) {
        if (!sub->isVisible())
            continue;
        ++n;
        QString title = sub->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* a = windowMenu_->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(title) : title);
        a->setCheckable(true);
        a->setChecked(sub == mdiArea_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] {
            // The clerk asks for the window itself, not only for its title bar.
            if (auto* frame = dynamic_cast<ui::ChildWindowFrame*>(sub))
                frame->showUnminimised();
            mdiArea_->setActiveSubWindow(sub);
        });
    }
    if (n == 0)
        windowMenu_->addAction(QStringLiteral("(no open windows)"))->setEnabled(false);
}

void MDISal::buildToolbar()
{
    toolbar_ = addToolBar(QStringLiteral("Toolbar1"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setIconSize(QSize(24, 24));
    // The buttons carry no command of their own; before a company is chosen they remind the user
    // to choose one.
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_DirHomeIcon, QStyle::SP_FileDialogContentsView,
                                               QStyle::SP_FileDialogDetailedView, QStyle::SP_ComputerIcon};
    int i = 0;
    for (auto picture : pictures) {
        QAction* a = toolbar_->addAction(style()->standardIcon(picture), QString());
        a->setObjectName(QStringLiteral("Toolbar1Button%1").arg(++i));
        connect(a, &QAction::triggered, this, &MDISal::toolbarClicked);
    }
}

void MDISal::buildStatusBar()
{
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar2"));
    setStatusBar(statusBar_);
    const int widths[] = {4000, 2200, 2000, 600, 600};
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QLabel(statusBar_);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMinimumWidth(shell::Twips(widths[i]));
        panel->setContentsMargins(4, 0, 4, 0);
        if (i < 3) {
            statusBar_->addWidget(panel);
        } else {
            panel->setAlignment(Qt::AlignCenter);
            statusBar_->addPermanentWidget(panel);
        }
    }
    numPanel_ = statusBar_->findChild<QLabel*>(QStringLiteral("Panel4"));
    capsPanel_ = statusBar_->findChild<QLabel*>(QStringLiteral("Panel5"));
    numPanel_->setText(QStringLiteral("NUM"));
    capsPanel_->setText(QStringLiteral("CAPS"));
    // The lock states are learnt from the keys typed; until then they show as off.
    numPanel_->setEnabled(false);
    capsPanel_->setEnabled(false);
    shell::SetStatusPanel(this, 3, QStringLiteral("User: Not log in"));
}

QWidget* MDISal::childMnemonic(const QKeyEvent* key) const
{
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier || QApplication::activePopupWidget())
        return nullptr;
    const QMdiSubWindow* sub = mdiArea_->activeSubWindow();
    if (!sub || !sub->widget() || sub->isMinimized())
        return nullptr;
    const QKeySequence pressed(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(key->key())));
    const auto children = sub->widget()->findChildren<QWidget*>();
    for (QWidget* w : children) {
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            text = label->text();
        else
            continue;
        if (!w->isVisible() || !w->isEnabled() || QKeySequence::mnemonic(text) != pressed)
            continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && !(label->buddy()->isVisible() && label->buddy()->isEnabled()))
            continue;
        return w;
    }
    return nullptr;
}

void MDISal::runMnemonic(QWidget* target)
{
    if (auto* label = qobject_cast<QLabel*>(target)) {
        QWidget* field = label->buddy();
        if (ui::MayLeaveFocusFor(field))
            field->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    if (ui::MayLeaveFocusFor(target))
        static_cast<QAbstractButton*>(target)->click();
}

bool MDISal::eventFilter(QObject* watched, QEvent* event)
{
    // The active child window's mnemonics win over the menus' letters (Alt+E is the window's Edit,
    // not the Entries menu): the key is claimed before Qt's shortcuts see it, then carried out.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Only the key's first stop: an ignored key travels on to the parents.
        if (w && w->window() == this && (QApplication::focusWidget() == w || (!QApplication::focusWidget() && w == this))) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (QWidget* target = childMnemonic(key)) {
                event->accept();
                if (event->type() == QEvent::KeyPress)
                    runMnemonic(target);
                return true;
            }
            // F10 hands the menu bar the keys, as Alt does: the field keeps what it holds, a date
            // half typed included, and Escape gives the keys back to it.
            if (key->key() == Qt::Key_F10 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
                && !QApplication::activePopupWidget() && menuBar()->isVisible()) {
                event->accept();
                if (event->type() == QEvent::KeyPress) {
                    // (An Alt key's own event reports Alt among its modifiers once it is down.)
                    QKeyEvent altDown(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
                    QCoreApplication::sendEvent(this, &altDown);
                    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
                    QCoreApplication::sendEvent(this, &altUp);
                }
                return true;
            }
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        const QString text = k->text();
        if (text.size() == 1 && text.at(0).isLetter() && text.at(0).toLower() != text.at(0).toUpper()) {
            const bool shift = k->modifiers() & Qt::ShiftModifier;
            capsPanel_->setEnabled(text.at(0).isUpper() != shift);
        }
        if (k->modifiers() & Qt::KeypadModifier) {
            const bool digit = (k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9) || k->key() == Qt::Key_Period;
            const bool movement = k->key() == Qt::Key_Home || k->key() == Qt::Key_End || k->key() == Qt::Key_Left
                                  || k->key() == Qt::Key_Right || k->key() == Qt::Key_Up || k->key() == Qt::Key_Down
                                  || k->key() == Qt::Key_PageUp || k->key() == Qt::Key_PageDown
                                  || k->key() == Qt::Key_Insert || k->key() == Qt::Key_Delete;
            if (digit)
                numPanel_->setEnabled(true);
            else if (movement)
                numPanel_->setEnabled(false);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QAction* MDISal::menuAction(const QString& name) const
{
    return menus_.value(name);
}

QWidget* MDISal::OpenChild(const QString& windowName) const
{
    return children_.value(windowName);
}

bool MDISal::StartUp()
{
    // Support files of the module.
    auto settings = OpenDatabaseOrReport(gSettingsDbPath);
    if (!settings)
        return false;
    shell::ModuleFilesResult files;
    try {
        files = shell::PrepareModuleFiles(*settings, gAppPath);
    } catch (const db::DbError& e) {
        ShowDbError(e, QStringLiteral("Critical message"));
        return false;
    }
    if (files.listEmpty) {
        prompt::message(QStringLiteral("Software has encountered a sever error of settings!\r\n"
                                       "Either you install the software once more or contact the vendor of software."),
                        prompt::Icon::Critical, QStringLiteral("Critical message"));
        return false;
    }
    if (!files.failed.isEmpty())
        prompt::message(QStringLiteral("These support files could not be copied in the program folder:\r\n%1")
                            .arg(files.failed.join(QStringLiteral("\r\n"))),
                        prompt::Icon::Warning, QStringLiteral("Critical message"));

    shell::LockMenus(this);

    // The program-wide connections; the program does not go on without them.
    auto sys = OpenDatabaseOrReport(gSysDbPath);
    if (!sys)
        return false;
    auto dataSet = OpenDatabaseOrReport(gDataSetDbPath);
    if (!dataSet)
        return false;
    gcnSys = sys;
    gcnSys2 = sys;
    gcnDataSet = dataSet;
    return true;
}

void MDISal::showNoCompanyMessage()
{
    prompt::message(QStringLiteral("Not any company to login.\r\n\r\nPlease contact administrator for creation of company."),
                    prompt::Icon::Information, kInformative);
}

void MDISal::ShowStartWindow()
{
    if (gNewId > 0) {
        ShowLoginWindow();
        return;
    }
    selectCompany();
}

QMdiSubWindow* MDISal::AddChildWindow(QWidget* form)
{
    QMdiSubWindow* sub = ui::ChildWindowFrame::add(*mdiArea_, form);
    sub->setStyle(childFrameStyle_);
    sub->setWindowIcon(windowIcon());
    if (form->minimumSize() == form->maximumSize())
        sub->setWindowFlags(kFixedFrame);
    // A form that closes itself takes its frame with it.
    form->setAttribute(Qt::WA_DeleteOnClose);
    // (Queued: the form is also destroyed while its frame is being deleted, when the frame is no
    // longer a QMdiSubWindow but only a QObject, so it is held and called as one.)
    connect(form, &QObject::destroyed, mdiArea_, [frame = QPointer<QObject>(sub)] {
        if (frame)
            QMetaObject::invokeMethod(frame.data(), "close", Qt::QueuedConnection);
    });
    sub->adjustSize();
    sub->show();
    // A window wider or taller than the ground is placed off its left or top edge; its title bar
    // and left edge stay on the ground, the rest is reached with the ground's scroll bars.
    if (sub->x() < 0 || sub->y() < 0)
        sub->move(qMax(0, sub->x()), qMax(0, sub->y()));
    mdiArea_->setActiveSubWindow(sub);
    return sub;
}

void MDISal::ShowCompanySelection()
{
    if (selection_) {
        shell::BringForward(selection_);
        return;
    }
    // Windows opened under one company would otherwise go on saving into the next one.
    if (shell::CheckOpenForms(objectName(), {QStringLiteral("frmLoginSal")}))
        return;
    auto* form = new frmSelAccSal(this);
    if (!form->isReady()) {
        delete form;
        return;
    }
    selection_ = form;
    QMdiSubWindow* sub = AddChildWindow(form);
    sub->move(shell::Twips(2500), shell::Twips(1300));
    form->setInitialFocus();
}

void MDISal::ShowLoginWindow()
{
    if (login_) {
        shell::BringForward(login_);
        return;
    }
    // A login changes the user, the rights and the menus that windows opened by the present user
    // were opened under; they would go on working for the next one, or with nobody logged in.
    if (shell::CheckOpenForms(objectName(), {QStringLiteral("frmLoginSal")}))
        return;
    auto* form = new frmLoginSal(this);
    login_ = form;
    QMdiSubWindow* sub = AddChildWindow(form);
    // A fixed dialog border with no control box: the form's own buttons close it.
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    sub->show();
    sub->move(shell::Twips(3000), shell::Twips(2000));
    form->txtUserName->setFocus();
}

void MDISal::CompanyOpened(const QString& companyName)
{
    shell::SetStatusPanel(this, 1, companyName);
    shell::SetStatusPanel(this, 2, shell::YearPanelText(gFrDt, gToDt));
    // A new company ends any login.
    gUserId = 0;
    gLoggedIn = false;
    shell::LockMenus(this);
}

void MDISal::selectCompany()
{
    bool none = true;
    try {
        none = gcnSys && shell::NoCompanyDefined(*gcnSys);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        return;
    }
    if (none)
        showNoCompanyMessage();
    else
        ShowCompanySelection();
}

void MDISal::logOut()
{
    if (gUserId == 0) {
        prompt::message(QStringLiteral("Nobody is logged in"), prompt::Icon::Warning);
        return;
    }
    if (prompt::question(QStringLiteral("Are you sure you want to log out?"), prompt::Buttons::YesNo,
                         QStringLiteral("Confirmation message."), prompt::Icon::Question, prompt::Answer::No)
        != prompt::Answer::Yes)
        return;
    if (!shell::LogOut(this))
        return;
    gNewId = 0;
    gOldId = 0;
    shell::SetStatusPanel(this, 1, QString());
    shell::SetStatusPanel(this, 2, QString());
}

void MDISal::exitProgram()
{
    if (prompt::question(QStringLiteral("Are you sure you want to Exit?"), prompt::Buttons::YesNo,
                         QStringLiteral("Confirmation question."), prompt::Icon::Question, prompt::Answer::Yes)
        != prompt::Answer::Yes)
        return;
    // A window whose unsaved entry the user keeps keeps the program open.
    if (close())
        QApplication::quit();
}

void MDISal::closeEvent(QCloseEvent* event)
{
    // Entry not yet saved is not lost without a word: its window comes forward and asks first.
    for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
        auto* holder = dynamic_cast<UnsavedEntryHolder*>(sub->widget());
        if (!holder)
            continue;
        mdiArea_->setActiveSubWindow(sub);
        if (!holder->mayCloseWithProgram()) {
            event->ignore();
            return;
        }
    }
    // The child windows go with the main window.
    mdiArea_->closeAllSubWindows();
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isWindow())
            w->close();
    event->accept();
}

void MDISal::toolbarClicked()
{
    if (gNewId == 0)
        prompt::message(QStringLiteral("Please select the company then proceed."), prompt::Icon::Information,
                        QStringLiteral("Informative message."));
}

void MDISal::openRegisteredWindow(const QString& key, const QString& windowName, const QString& title,
                                  bool handsDocId)
{
    if (QWidget* open = children_.value(windowName)) {
        if (!title.isEmpty())
            open->setWindowTitle(title);
        if (auto* taker = dynamic_cast<shell::TakesMenuDocumentId*>(open); taker && handsDocId)
            taker->TakeDocumentId(gCallDocId);
        shell::BringForward(open);
        return;
    }
    if (!shell::HasWindow(key)) {
        const QAction* a = menus_.value(key);
        const QString what = a ? shell::StripAccelerator(a->text()).trimmed() : windowName;
        prompt::message(QStringLiteral("The window \"%1\" is not available in this version of the program.").arg(what),
                        prompt::Icon::Information, kInformative);
        return;
    }
    QWidget* form = shell::CreateRegisteredWindow(key, this);
    if (!form)
        return;
    if (!title.isEmpty())
        form->setWindowTitle(title);
    if (form->objectName().isEmpty())
        form->setObjectName(windowName);
    children_.insert(windowName, form);
    AddChildWindow(form);
}

std::optional<QString> MDISal::entryFormOrSay(const QString& menuName)
{
    std::optional<QString> formName;
    try {
        if (gcnDocSet)
            formName = shell::EntryFormName(*gcnDocSet, gNewId, gOldId, menuName);
    } catch (const db::DbError& e) {
        internalError(e);
        return std::nullopt;
    }
    if (!formName)
        sayNoEntryForm();
    return formName;
}

void MDISal::OpenEntryForm(const QString& menuName)
{
    const auto formName = entryFormOrSay(menuName);
    if (!formName)
        return;
    if (shell::EntryFormDocId(*formName) == 0) {
        sayNoEntryForm();
        return;
    }
    openRegisteredWindow(*formName, *formName);
}

int MDISal::GetEntryFormDocId(const QString& menuName)
{
    const auto formName = entryFormOrSay(menuName);
    return formName ? shell::EntryFormDocId(*formName) : 0;
}

void MDISal::RunMenu(const QString& name)
{
    if (name == QLatin1String("mnuLogIn"))
        return ShowStartWindow();
    if (name == QLatin1String("mnuLogOut"))
        return logOut();
    if (name == QLatin1String("mnuSelComp"))
        return selectCompany();
    if (name == QLatin1String("mnuExit"))
        return exitProgram();
    if (name == QLatin1String("mnuSal1"))
        return OpenEntryForm(name);
    if (name == QLatin1String("mnuChPWD1")) {
        if (QWidget* open = children_.value(QStringLiteral("frmChangePwd")))
            return shell::BringForward(open);
        if (QWidget* form = frmChangePwd::Open(this)) {
            children_.insert(QStringLiteral("frmChangePwd"), form);
            form->show();
        }
        return;
    }
    if (name == QLatin1String("mnuAbt")) {
        if (QWidget* open = children_.value(QStringLiteral("frmAbout")))
            return shell::BringForward(open);
        auto* form = new frmAbout(this);
        children_.insert(QStringLiteral("frmAbout"), form);
        form->show();
        return;
    }
    if (name == QLatin1String("mnuUsrRights1")) {
        if (QWidget* open = children_.value(QStringLiteral("UserMngSal")))
            return shell::BringForward(open);
        auto* form = new UserMngSal(this);
        if (!form->isReady()) {
            delete form;
            return;
        }
        children_.insert(QStringLiteral("UserMngSal"), form);
        QMdiSubWindow* sub = AddChildWindow(form);
        sub->setWindowFlags(kFixedFrame);
        sub->show();
        sub->move(shell::Twips(1000), shell::Twips(50));
        form->Combo1->setFocus();
        return;
    }
    for (const auto& mw : kMenuWindows) {
        if (name != QLatin1String(mw.menu))
            continue;
        if (mw.docId == -2)
            gCallDocId = GetEntryFormDocId(QStringLiteral("mnuSal1"));
        else if (mw.docId >= 0)
            gCallDocId = mw.docId;
        openRegisteredWindow(name, QString::fromLatin1(mw.window), QString::fromLatin1(mw.title), mw.docId != -1);
        return;
    }
}
