// A node of the guide tree: owned by its parent, which it refers to without owning.
#pragma once

#include <memory>
#include <string>

struct node : std::enable_shared_from_this<node> {
    std::shared_ptr<node> left;
    std::shared_ptr<node> right;
    node* parent = nullptr;
    float dist = 0.0f; // length of the branch up to the parent
    int leaf = 0;      // 1 for a sequence
    int order = 0;     // leaves in this subtree, counted after reading
    std::string name;  // a leaf's name, at most 30 characters
};

// Longest leaf name the tree text keeps.
inline constexpr std::size_t kMaxTreeNameLength = 30;
