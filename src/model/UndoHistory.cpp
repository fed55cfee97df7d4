/*
 * Turns what happens between the outermost Begin and End into one step by capturing the joined
 * sections at both ends and keeping the differences. Undo and Redo move a step between undo_ and
 * redo_ and write its before or after entries back through the sections. savedAt_ holds the undo
 * depth at the last save, and comparing it with undo_.size() tells whether the image matches the
 * saved file.
 */
#include "UndoHistory.h"

namespace quarn {

void UndoHistory::Begin(std::string label) {
    // Nested calls only count, so the label and the before state stay those of the outermost
    // action.
    if (depth_++ > 0)
        return;
    label_ = std::move(label);
    unsavedBefore_ = unsaved_;
    before_.clear();
    for (const auto &section : sections_)
        before_.push_back(section->Capture());
}

void UndoHistory::End() {
    if (depth_ == 0 || --depth_ > 0)
        return;
    Step step;
    step.Label = std::move(label_);
    step.UnsavedBefore = unsavedBefore_;
    step.UnsavedAfter = unsaved_;
    for (std::size_t i = 0; i < sections_.size() && i < before_.size(); ++i)
        if (auto change = sections_[i]->Capture()->ChangeFrom(*before_[i]))
            step.Changes.push_back(std::move(change));
    before_.clear();
    if (step.Changes.empty())
        return;
    // The saved state waits among the redo steps, which a new step drops.
    if (savedAt_ != kNoSavePoint && savedAt_ != kSavePointLost && savedAt_ > undo_.size())
        savedAt_ = kSavePointLost;
    undo_.push_back(std::move(step));
    if (undo_.size() > kMaxSteps) {
        // Dropping the oldest step lowers each depth by one: a save at depth 5 moves to 4, and one
        // at depth 0 can no longer be reached.
        undo_.pop_front();
        if (savedAt_ == 0)
            savedAt_ = kSavePointLost;
        else if (savedAt_ != kNoSavePoint && savedAt_ != kSavePointLost)
            --savedAt_;
    }
    redo_.clear();
}

void UndoHistory::Apply(const Step &step, bool after) {
    for (const auto &change : step.Changes)
        change->Apply(after);
    if (savedAt_ == kNoSavePoint)
        unsaved_ = after ? step.UnsavedAfter : step.UnsavedBefore;
}

bool UndoHistory::Undo() {
    if (!CanUndo())
        return false;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    Apply(step, false);
    redo_.push_back(std::move(step));
    // With a save at depth 3, undoing to 2 sets the flag and redoing to 3 clears it.
    if (savedAt_ != kNoSavePoint)
        unsaved_ = undo_.size() != savedAt_;
    return true;
}

bool UndoHistory::Redo() {
    if (!CanRedo())
        return false;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    Apply(step, true);
    undo_.push_back(std::move(step));
    if (savedAt_ != kNoSavePoint)
        unsaved_ = undo_.size() != savedAt_;
    return true;
}

void UndoHistory::Clear() {
    undo_.clear();
    redo_.clear();
    savedAt_ = kNoSavePoint;
}

void UndoHistory::MarkSaved() {
    savedAt_ = undo_.size();
}

} // namespace quarn
