// Helpers shared by the node classes.
#pragma once

#include <PavoCommon/xml/LxNode.h>

namespace VexoCommon {

/// An LxPtr that takes over a reference the caller already owns (one that a parent or a map held).
template <class T>
LxPtr<T> adoptNode(T* node) {
    LxPtr<T> held(node);
    node->removeRef();
    return held;
}

/// Whether node lies on the chain of links from start upwards, start included. The chain goes
/// through attributes to their elements, which the public getParentNode() hides: an attribute
/// that holds children makes its element their ancestor all the same.
bool isOnParentChain(const LxNode* start, const LxNode* node);

/// Whether node, whose getNodeType() is type, may lie on the chain of links from start upwards, by
/// what it holds: children, or attributes, one of which start may be or which hold children. Only
/// then does a test for cycles need the walk of isOnParentChain.
bool mayBeAbove(const LxNode* node, LxNodeType type, const LxNode* start);

/// The source line or column of a node that stores none: that of its previous sibling, else of
/// its parent, asked through get, walked as a loop over siblings and ancestors.
int searchSourcePosition(const LxNode* start, int (LxNode::*get)() const);

/// Appends to copy the clones of source's children (each made by its own cloneNode(true)).
/// Nested deep clones on this thread are flattened into the outermost one, so the copy of a tree
/// of any depth is made without recursion.
void cloneChildren(const LxNode* source, LxNode* copy);

}  // namespace VexoCommon
