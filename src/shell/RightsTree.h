#pragma once

#include <QString>

#include <vector>

class QWidget;

// The rights window's tree of a window's menus, with the tick rules, kept apart from the tree
// widget that shows it.
namespace shell {

// A menu caption without its access-key ampersands; an "&" stays only where it stands between two
// blanks and is not the first character.
QString StripAccelerator(const QString& caption);

class RightsTree {
public:
    struct Node {
        QString key;
        QString text;
        QString tag;
        int parent = -1;
        std::vector<int> children;
        bool ticked = false;
    };

    static constexpr int kRoot = 0;

    // Only the root ("M", "MainMenu").
    RightsTree();

    // Builds the tree from the menus of a window (names ending "0" under the root, "1" to "5" under
    // the node last added one level up) and its other controls named ...X (capital).
    static RightsTree FromWindow(QWidget* window);

    // Adds a node; returns its index.
    int add(int parent, const QString& key, const QString& text, const QString& tag);

    const std::vector<Node>& nodes() const { return nodes_; }
    const Node& node(int i) const { return nodes_.at(static_cast<std::size_t>(i)); }
    int size() const { return static_cast<int>(nodes_.size()); }
    int find(const QString& key) const;   // -1 when no node has the key

    // The user changed the tick of node n to `ticked`: the rules follow on from it.
    void userTick(int n, bool ticked);
    // Sets ticks without the rules (stored rights being shown).
    void setTicked(int n, bool ticked) { nodes_.at(static_cast<std::size_t>(n)).ticked = ticked; }
    // Ticks every node whose key, trimmed, equals the stored menu name.
    void tickStored(const QString& menuName);

    // Keys of the ticked nodes in the tree's order, trimmed.
    std::vector<QString> tickedKeys() const;

private:
    std::vector<Node> nodes_;
};

} // namespace shell
