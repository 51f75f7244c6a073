// The message sink: recording, scripted answers, and restoring the previous sink.
#include <gtest/gtest.h>

#include "platform/Messages.h"

namespace orvane {
namespace {

TEST(MessagesTest, RecordingSinkKeepsTextsAndAnswersFromItsScript) {
    // Constructing the sink installs it, so the ShowMessage call that follows is recorded without
    // further setup.
    RecordingMessageSink sink;
    ShowMessage("first");
    // Scripted answers are consumed in order, one per question.
    sink.Script({Answer::Yes, Answer::No});
    EXPECT_EQ(AskQuestion("q1", Buttons::YesNoCancel), Answer::Yes);
    EXPECT_EQ(AskQuestion("q2", Buttons::YesNoCancel), Answer::No);
    // Once the script is used up, the fallback answers q3.
    sink.SetFallback(Answer::Cancel);
    EXPECT_EQ(AskQuestion("q3", Buttons::YesNoCancel), Answer::Cancel);
    ShowMessage("second");
    EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(sink.Questions(), (std::vector<std::string>{"q1", "q2", "q3"}));
    EXPECT_EQ(sink.Last(), "second");
}

// An inner sink's destruction must reinstate the outer sink. Before that, the inner sink receives
// what would have gone to the outer one.
TEST(MessagesTest, NestedSinksRestoreTheOuterOne) {
    RecordingMessageSink outer;
    {
        RecordingMessageSink inner;
        ShowMessage("inner");
        EXPECT_EQ(inner.Messages().size(), 1u);
    }
    ShowMessage("outer");
    EXPECT_EQ(outer.Messages(), (std::vector<std::string>{"outer"}));
}

TEST(MessagesTest, ConsoleSinkOnlyGivesAnswersTheBoxOffers) {
    ConsoleMessageSink yes(Answer::Yes);
    EXPECT_EQ(yes.Ask("?", "t", Buttons::YesNoCancel), Answer::Yes);
    ConsoleMessageSink cancel(Answer::Cancel);
    // A YesNo box has no Cancel, so the Cancel default turns into No. An Ok box can only give Ok.
    EXPECT_EQ(cancel.Ask("?", "t", Buttons::YesNo), Answer::No);
    EXPECT_EQ(cancel.Ask("?", "t", Buttons::Ok), Answer::Ok);
}

}  // namespace
}  // namespace orvane
