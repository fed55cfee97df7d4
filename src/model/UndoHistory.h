#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quarn {

// The undo and redo history of the radio image. Each section joins once with two functions:
// one that lists its entries (values together with their change marks) and one that puts a
// single entry back. A user action is recorded between Begin and End (or by an Action
// object): the history lists every section before and after it and keeps only the entries
// that differ, together with UnsavedChanges before and after, so one step undoes one action
// whole. Actions nest; only the outermost one becomes a step. The radio image owns the one
// history; downloads, uploads and loads clear it.
class UndoHistory {
public:
    static constexpr std::size_t kMaxSteps = 200;

    explicit UndoHistory(bool &unsavedChanges) : unsaved_(unsavedChanges) {}
    UndoHistory(const UndoHistory &) = delete;
    UndoHistory &operator=(const UndoHistory &) = delete;

    // Joins a section. Entry is a value type with ==; capture lists the section's entries in a
    // fixed order and restore puts one of them back by its position in that list.
    template <typename Entry>
    void Join(std::function<std::vector<Entry>()> capture,
              std::function<void(std::size_t, const Entry &)> restore) {
        sections_.push_back(
            std::make_unique<EntrySection<Entry>>(std::move(capture), std::move(restore)));
    }

    // Records what happens until the object goes away as one step (when anything changed),
    // also when the action ends with an exception: what it changed can still be undone.
    class Action {
    public:
        Action(UndoHistory &history, std::string label) : history_(history) {
            history_.Begin(std::move(label));
        }
        ~Action() { history_.End(); }
        Action(const Action &) = delete;
        Action &operator=(const Action &) = delete;

    private:
        UndoHistory &history_;
    };

    void Begin(std::string label);
    void End();
    bool Recording() const { return depth_ > 0; }

    bool CanUndo() const { return !Recording() && !undo_.empty(); }
    bool CanRedo() const { return !Recording() && !redo_.empty(); }
    // The label of the step Undo or Redo would take back or do again; empty when none.
    std::string UndoLabel() const { return undo_.empty() ? std::string() : undo_.back().Label; }
    std::string RedoLabel() const { return redo_.empty() ? std::string() : redo_.back().Label; }
    std::size_t UndoCount() const { return undo_.size(); }

    // Put the entries of the last step back as they were before it (or after it, for Redo)
    // and UnsavedChanges with them. False when there is nothing to undo or redo.
    bool Undo();
    bool Redo();
    void Clear();
    // The image was just saved to a file. From then on Undo and Redo set UnsavedChanges by
    // whether they lead back to exactly this point, not by the flags they recorded.
    void MarkSaved();

private:
    struct SectionChange {
        virtual ~SectionChange() = default;
        virtual void Apply(bool after) const = 0;
    };
    struct SectionState {
        virtual ~SectionState() = default;
        // The entries that differ from `before`, or null when none does.
        virtual std::unique_ptr<SectionChange> ChangeFrom(const SectionState &before) const = 0;
    };
    struct Section {
        virtual ~Section() = default;
        virtual std::unique_ptr<SectionState> Capture() const = 0;
    };

    template <typename Entry> struct EntrySection : Section {
        using Restore = std::function<void(std::size_t, const Entry &)>;
        struct State : SectionState {
            const EntrySection *owner;
            std::vector<Entry> entries;
            std::unique_ptr<SectionChange> ChangeFrom(const SectionState &before) const override {
                const auto &old = static_cast<const State &>(before).entries;
                auto change = std::make_unique<Change>();
                change->restore = &owner->restore;
                const std::size_t n = std::min(old.size(), entries.size());
                for (std::size_t i = 0; i < n; ++i)
                    if (!(old[i] == entries[i]))
                        change->entries.push_back({i, old[i], entries[i]});
                if (change->entries.empty())
                    return nullptr;
                return change;
            }
        };
        struct Changed {
            std::size_t index;
            Entry before;
            Entry after;
        };
        struct Change : SectionChange {
            const Restore *restore = nullptr;
            std::vector<Changed> entries;
            void Apply(bool after) const override {
                for (const Changed &c : entries)
                    (*restore)(c.index, after ? c.after : c.before);
            }
        };

        EntrySection(std::function<std::vector<Entry>()> c, Restore r)
            : capture(std::move(c)), restore(std::move(r)) {}
        std::unique_ptr<SectionState> Capture() const override {
            auto state = std::make_unique<State>();
            state->owner = this;
            state->entries = capture();
            return state;
        }

        std::function<std::vector<Entry>()> capture;
        Restore restore;
    };

    struct Step {
        std::string Label;
        std::vector<std::unique_ptr<SectionChange>> Changes;
        bool UnsavedBefore = false;
        bool UnsavedAfter = false;
    };

    void Apply(const Step &step, bool after);

    bool &unsaved_;
    std::vector<std::unique_ptr<Section>> sections_;
    std::deque<Step> undo_;
    std::deque<Step> redo_;

    static constexpr std::size_t kNoSavePoint = static_cast<std::size_t>(-1);
    static constexpr std::size_t kSavePointLost = static_cast<std::size_t>(-2);
    // Number of undo steps at the last save; kSavePointLost once no undo or redo leads back.
    std::size_t savedAt_ = kNoSavePoint;

    int depth_ = 0;
    std::string label_;
    bool unsavedBefore_ = false;
    std::vector<std::unique_ptr<SectionState>> before_;
};

} // namespace quarn
