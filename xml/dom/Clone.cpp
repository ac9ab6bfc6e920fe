// Deep copies without recursion.
#include "xml/dom/NodeSupport.h"

#include <vector>

namespace VexoCommon {

namespace {

// One copy whose children are still being made: the next child of source to copy follows done.
struct CloneTask {
    const LxNode* source;
    LxPtr<LxNode> copy;
    LxNode* done;
};

// The tasks of the outermost deep copy running on this thread; null when none runs.
thread_local std::vector<CloneTask>* t_tasks = nullptr;

}  // namespace

void cloneChildren(const LxNode* source, LxNode* copy) {
    if (t_tasks) {
        t_tasks->push_back({source, LxPtr<LxNode>(copy), nullptr});
        return;
    }
    std::vector<CloneTask> tasks;
    t_tasks = &tasks;
    struct Reset {
        ~Reset() { t_tasks = nullptr; }
    } reset;
    tasks.push_back({source, LxPtr<LxNode>(copy), nullptr});
    while (!tasks.empty()) {
        CloneTask& task = tasks.back();
        LxNode* child = task.done ? task.done->getNextSibling() : task.source->getFirstChild();
        if (!child) {
            tasks.pop_back();
            continue;
        }
        task.done = child;
        LxPtr<LxNode> parent = task.copy;  // the task may move when the child's copy adds one
        // A child that cannot be copied (a node class without cloneNode) is left out.
        if (LxPtr<LxNode> childCopy = child->cloneNode(true)) parent->appendChild(childCopy.get());
    }
}

}  // namespace VexoCommon
