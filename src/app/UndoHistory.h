// The undo history of a surface or image document: a stack of levels with the marker of the
// state on disk, held within a depth (a user setting) and within a share of the machine's memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvane {

// The undo depth setting: section "Main Options" (beside the display font), key "undo_levels",
// the number of changes a document can undo. 1 keeps one level, as undo always did; a value
// outside 1 … kMaxUndoLevels (or none) gives the default.
inline constexpr char kUndoSection[] = "Main Options";
inline constexpr char kUndoLevelsKey[] = "undo_levels";
inline constexpr int kDefaultUndoLevels = 8;
inline constexpr int kMaxUndoLevels = 100;

// The depth now set.
int UndoDepth();

// The bytes the levels of one document may hold: a quarter of the machine's memory
// (sysconf(_SC_PHYS_PAGES) × sysconf(_SC_PAGE_SIZE) ÷ 4), unless a limit was installed.
std::size_t UndoMemoryLimit();
// Installs a limit in bytes (0: the machine's quarter again) and returns the one installed
// before (0 for none). For tests; user-interface thread only.
std::size_t SetUndoMemoryLimit(std::size_t bytes);

// Installs a memory limit for the lifetime of the guard.
class ScopedUndoMemoryLimit {
public:
    explicit ScopedUndoMemoryLimit(std::size_t bytes) : previous_(SetUndoMemoryLimit(bytes)) {}
    ~ScopedUndoMemoryLimit() { SetUndoMemoryLimit(previous_); }
    ScopedUndoMemoryLimit(const ScopedUndoMemoryLimit&) = delete;
    ScopedUndoMemoryLimit& operator=(const ScopedUndoMemoryLimit&) = delete;

private:
    std::size_t previous_;
};

// Undo and redo levels of one data type. A level is one change: on the undo side it holds the
// data from before the change, on the redo side the data from after it.
//
// The state on disk is found by a marker: either on the undo level whose change led to it, or
// below the oldest undo level (the current data when there is none), which is where it is after
// opening. The data is at the state on disk (AtSavedState) when the marker is on the newest undo
// level, or below with no undo level. The marker is lost, and the document then stays modified
// until it is saved, when
//   - its level is dropped off the bottom of the stack (for "below", when the oldest level is
//     dropped): the state on disk can no longer be reached by undo;
//   - its level is undone: redo levels carry no marker, so a Redo always leaves the document
//     modified, as the one-level undo always did (at worst a "*" on data equal to the file,
//     never a missing one);
//   - the data was changed without a level while at the state on disk (a change that marked
//     the document modified but recorded nothing), seen when the next level is taken.
// With a depth of 1 this is exactly the one-level rule: after a Save, a change drops the level
// that holds the marker, so undoing it leaves the document modified.
//
// The oldest levels go first: while more than the depth are kept, and while their bytes exceed
// the memory limit, checked whenever a level is added. The newest level is always kept, as the
// one level always was, even when it alone exceeds the limit.
template <class T>
class UndoStack {
public:
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    std::size_t UndoCount() const { return undo_.size(); }
    std::size_t RedoCount() const { return redo_.size(); }
    // The data the next Undo or Redo brings back; nullptr when there is none. Stays valid while
    // the stack does not change.
    const T* UndoTop() const { return undo_.empty() ? nullptr : &undo_.back().data; }
    const T* RedoTop() const { return redo_.empty() ? nullptr : &redo_.back().data; }

    // No level, the current data on disk (a new or just opened document).
    void Clear() {
        undo_.clear();
        redo_.clear();
        bytes_ = 0;
        savedAfter_ = 0;
        savedBelow_ = true;
    }

    // The current data is what was just saved.
    void MarkSaved() {
        savedBelow_ = undo_.empty();
        savedAfter_ = undo_.empty() ? 0 : undo_.back().id;
    }
    bool AtSavedState() const {
        return undo_.empty() ? savedBelow_ : savedAfter_ != 0 && undo_.back().id == savedAfter_;
    }

    // A change is about to be made: `before` (the data now, `beforeBytes` of it; copied, or
    // moved in) becomes the newest undo level and every redo level goes. `modified` is the
    // document's flag now. Throws std::bad_alloc with the stack unchanged and, when `before` was
    // to be moved in, `before` untouched.
    template <class Data>
    void Record(Data&& before, std::size_t beforeBytes, bool modified, std::size_t depth,
                std::size_t memoryLimit) {
        undo_.reserve(undo_.size() + 1);
        Level level{std::forward<Data>(before), beforeBytes, NextId()};
        ForgetUnrecordedChange(modified);
        Push(std::move(level));
        for (const Level& dropped : redo_) bytes_ -= dropped.bytes;
        redo_.clear();
        Trim(depth, memoryLimit);
    }
    // Takes the newest undo level back: `current` (`currentBytes` of it) becomes the newest
    // redo level and the level's data becomes `current`. The undo stack must not be empty.
    // Throws std::bad_alloc with nothing changed.
    void Undo(T& current, std::size_t currentBytes) {
        redo_.reserve(redo_.size() + 1);
        Level level = Pop(undo_);
        if (level.id == savedAfter_) savedAfter_ = 0;
        redo_.push_back(Level{std::move(current), currentBytes, NextId()});
        bytes_ += currentBytes;
        current = std::move(level.data);
    }
    // Takes the newest redo level: `current` becomes the newest undo level and the level's data
    // becomes `current`. The redo stack must not be empty. Throws std::bad_alloc with nothing
    // changed.
    void Redo(T& current, std::size_t currentBytes, bool modified, std::size_t depth,
              std::size_t memoryLimit) {
        undo_.reserve(undo_.size() + 1);
        ForgetUnrecordedChange(modified);
        Level level = Pop(redo_);
        Push(Level{std::move(current), currentBytes, NextId()});
        current = std::move(level.data);
        Trim(depth, memoryLimit);
    }

private:
    // Moves of T never throw (a surface or an image moves its storage), so once room is
    // reserved no step that moves data can fail half-way.
    struct Level {
        T data;
        std::size_t bytes = 0;
        std::uint64_t id = 0;
    };
    static_assert(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_assignable_v<T>);

    std::uint64_t NextId() { return ++lastId_; }
    void Push(Level&& level) {
        bytes_ += level.bytes;
        undo_.push_back(std::move(level));
    }
    template <class Stack>
    Level Pop(Stack& stack) {
        Level level = std::move(stack.back());
        stack.pop_back();
        bytes_ -= level.bytes;
        return level;
    }
    void ForgetUnrecordedChange(bool modified) {
        if (modified && AtSavedState()) {
            savedAfter_ = 0;
            savedBelow_ = false;
        }
    }
    void Trim(std::size_t depth, std::size_t memoryLimit) {
        while (undo_.size() > depth || (undo_.size() > 1 && bytes_ > memoryLimit)) {
            if (undo_.front().id == savedAfter_) savedAfter_ = 0;
            savedBelow_ = false;
            bytes_ -= undo_.front().bytes;
            undo_.erase(undo_.begin());
        }
    }

    std::vector<Level> undo_;  // oldest first
    std::vector<Level> redo_;  // the next to redo last
    std::size_t bytes_ = 0;    // of every level on both sides
    std::uint64_t lastId_ = 0;
    std::uint64_t savedAfter_ = 0;  // id of the undo level that led to the state on disk
    bool savedBelow_ = true;        // the state on disk is below the oldest undo level
};

}  // namespace orvane
