// Progress text, percentage and cancellation for every long calculation or file transfer.
#pragma once

#include <cstdint>
#include <string>

namespace orvane {

// What an operation sees of the progress display. Operations call SetText with their own
// text, SetProgress after each unit of work, IsCancelled between units when they are meant
// to be cancellable, and End before they return, on success and on failure.
class ILongOperation {
public:
    virtual ~ILongOperation() = default;
    virtual void Begin() = 0;
    virtual void End() = 0;
    virtual void SetProgress(int percent) = 0;  // negative: starts the display, shows no bar
    virtual void SetText(const std::string& text) = 0;
    virtual bool IsCancelled() = 0;  // always false for a non-cancellable operation
};

// The percentage after unit `done` of `count` units: 100·done ÷ (count − 1) in integer
// arithmetic; a single unit (or none) reports 100.
inline int UnitPercent(int64_t done, int64_t count) {
    return count <= 1 ? 100 : static_cast<int>(100 * done / (count - 1));
}

// Calls End on the operation when the scope is left, on every path.
class EndOnExit {
public:
    explicit EndOnExit(ILongOperation& op) : op_(op) {}
    ~EndOnExit() { op_.End(); }
    EndOnExit(const EndOnExit&) = delete;
    EndOnExit& operator=(const EndOnExit&) = delete;

private:
    ILongOperation& op_;
};

// Shows nothing and is never cancelled.
class NullLongOperation : public ILongOperation {
public:
    void Begin() override {}
    void End() override {}
    void SetProgress(int) override {}
    void SetText(const std::string&) override {}
    bool IsCancelled() override { return false; }
};

// A progress bar on stderr, drawn only when stderr is a terminal. Never cancelled.
class ConsoleLongOperation : public ILongOperation {
public:
    explicit ConsoleLongOperation(std::string text = "Please wait...");
    ~ConsoleLongOperation() override;
    void Begin() override;
    void End() override;
    void SetProgress(int percent) override;
    void SetText(const std::string& text) override;
    bool IsCancelled() override { return false; }

private:
    void Draw();
    std::string text_;
    int percent_ = -1;
    bool started_ = false;
    bool terminal_;
};

}  // namespace orvane
