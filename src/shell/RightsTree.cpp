/*
 * Holds a window's menus as a flat vector of nodes indexed by int, with the root at index 0, and
 * each node knowing its parent and its children by index. FromWindow walks the window's controls
 * twice: first it places menus by the digit that ends their name, then it adds the non-menu
 * controls whose name ends in "X" under the root. userTick applies the tick rules, tickStored and
 * setTicked set ticks directly, and tickedKeys reads the result back for saving.
 */
#include "RightsTree.h"

#include "MKChkRgt.h"
#include "ui/Controls.h"

#include <QAction>
#include <QWidget>

namespace shell {

QString StripAccelerator(const QString& caption)
{
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c != QLatin1Char('&')) {
            out += c;
            continue;
        }
        // An ampersand is kept only with a blank on each side. For example, "Save & Exit" stays as
        // it is, "&File" becomes "File", and an ampersand at either end of the caption is always
        // dropped.
        const bool betweenBlanks = i > 0 && i + 1 < caption.size() && caption.at(i - 1) == QLatin1Char(' ')
                                   && caption.at(i + 1) == QLatin1Char(' ');
        if (betweenBlanks)
            out += c;
    }
    return out;
}

// The root sits at index 0 (kRoot) with parent -1; fillTree relies on that -1 to make it the
// widget's top-level item.
RightsTree::RightsTree()
{
    Node root;
    root.key = QStringLiteral("M");
    root.text = QStringLiteral("MainMenu");
    root.tag = QStringLiteral("MainMenu");
    nodes_.push_back(root);
}

int RightsTree::add(int parent, const QString& key, const QString& text, const QString& tag)
{
    Node n;
    n.key = key;
    n.text = text;
    n.tag = tag;
    n.parent = parent;
    nodes_.push_back(n);
    // The new node is the vector's last element. The parent must already exist, or at() throws
    // std::out_of_range, and children are kept in the order they were added.
    const int index = size() - 1;
    nodes_.at(static_cast<std::size_t>(parent)).children.push_back(index);
    return index;
}

RightsTree RightsTree::FromWindow(QWidget* window)
{
    RightsTree tree;
    // current[L] holds the index of the node last added at level L (0 to 5), or -1 before any; a
    // level-L menu hangs from current[L-1].
    int current[6] = {-1, -1, -1, -1, -1, -1};
    for (const auto& c : WindowControls(window)) {
        if (c.kind != WindowControl::Kind::Menu || c.name.isEmpty())
            continue;
        const auto* action = qobject_cast<QAction*>(c.object);
        const QString caption = StripAccelerator(action ? action->text() : QString());
        // The name is known to be non-empty here, so back() is valid; a name ending in any other
        // character is skipped.
        const QChar last = c.name.back();
        if (last == QLatin1Char('0')) {
            current[0] = tree.add(kRoot, c.name, caption, c.name);
        } else if (last >= QLatin1Char('1') && last <= QLatin1Char('5')) {
            const int level = last.digitValue();
            const int parent = current[level - 1];
            // A menu whose parent level has no node yet hangs from the root rather than being lost.
            const int under = parent < 0 ? kRoot : parent;
            // Deeper menus carry the text of the current top menu as their tag; userTick uses this
            // tag to tick them along with that top menu. Before any top menu exists, the tag is
            // empty.
            const QString tag = current[0] < 0 ? QString() : tree.node(current[0]).text;
            current[level] = tree.add(under, c.name, caption, tag);
        }
    }
    // In the second pass, non-menu controls named ...X become direct children of the root; their
    // ui::Tag text serves as both their caption and their tag.
    for (const auto& c : WindowControls(window)) {
        if (c.kind == WindowControl::Kind::Menu || !c.name.endsWith(QLatin1Char('X')))
            continue;
        auto* w = qobject_cast<QWidget*>(c.object);
        const QString tag = w ? ui::Tag(w) : QString();
        tree.add(kRoot, c.name, tag, tag);
    }
    return tree;
}

int RightsTree::find(const QString& key) const
{
    // A linear scan in which the first match wins if keys repeat.
    for (int i = 0; i < size(); ++i)
        if (nodes_[static_cast<std::size_t>(i)].key == key)
            return i;
    return -1;
}

void RightsTree::userTick(int n, bool ticked)
{
    auto& N = nodes_.at(static_cast<std::size_t>(n));
    N.ticked = ticked;
    // Menus grouped under the same top menu follow it.
    for (auto& other : nodes_)
        if (other.tag == N.text)
            other.ticked = ticked;
    // A menu cannot be used without the menus above it.
    for (int p = N.parent; p >= 0; p = nodes_.at(static_cast<std::size_t>(p)).parent)
        nodes_.at(static_cast<std::size_t>(p)).ticked = true;
    // A node has few children when it has 1 to 5. For a non-root node the children are ticked here
    // and, on an untick, cleared again below, so they end up following the node's new state.
    const bool fewChildren = !N.children.empty() && N.children.size() <= 5;
    if (n != kRoot && fewChildren)
        for (int c : N.children)
            nodes_.at(static_cast<std::size_t>(c)).ticked = true;
    // N refers into nodes_, so N.ticked already holds the new value; a change to the root sets
    // every node, overriding the steps above.
    if (n == kRoot) {
        for (auto& other : nodes_)
            other.ticked = N.ticked;
    } else if (!ticked && fewChildren) {
        for (int c : N.children)
            nodes_.at(static_cast<std::size_t>(c)).ticked = false;
    }
}

void RightsTree::tickStored(const QString& menuName)
{
    // Several nodes may match. No rules run, so stored rights show exactly as they were saved.
    for (auto& n : nodes_)
        if (n.key.trimmed() == menuName)
            n.ticked = true;
}

std::vector<QString> RightsTree::tickedKeys() const
{
    std::vector<QString> keys;
    // Keys are trimmed, matching how tickStored compares them and how RightsStore::save stores
    // menu names.
    for (const auto& n : nodes_)
        if (n.ticked)
            keys.push_back(n.key.trimmed());
    return keys;
}

} // namespace shell
