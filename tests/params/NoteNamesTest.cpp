// Note names: one way of naming notes (C1 is MIDI note 36) in every place a note is shown or
// typed: the ROOT parameter's host text, a layer's detected pitch, the export panel's range
// and the command line.
#include "CliRunner.h"
#include "RecipeOptions.h"
#include "MessagePump.h"
#include "SlotTestSupport.h"
#include "editor/panels/ExportPanel.h"
#include "editor/panels/PlayPanel.h"
#include "params/NoteNames.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
juce::RangedAudioParameter& rootParameter (OrrinthProcessor& p)
{
    return *p.parameterTree().getParameter ("root");
}

float rootTyped (OrrinthProcessor& p, const juce::String& text)
{
    auto& root = rootParameter (p);
    return root.convertFrom0to1 (root.getValueForText (text));
}
} // namespace

TEST (NoteNames, NamesAndNumbersBothWays)
{
    struct Case { int note; const char* name; };
    const Case named[] { { 36, "C1" }, { 60, "C3" }, { 33, "A0" }, { 45, "A1" }, { 37, "C#1" }, { 70, "A#3" },
                         { 0, "C-2" }, { 11, "B-2" }, { 12, "C-1" }, { 127, "G8" }, { -1, "B-3" } };
    for (const auto& c : named)
    {
        EXPECT_EQ (notenames::nameOf (c.note), juce::String (c.name)) << c.note;
        if (c.note >= 0)
        {
            EXPECT_EQ (notenames::noteFrom (c.name), std::optional<int> (c.note)) << c.name;
        }
    }

    // Typed: flats, any case, spaces, the number itself, and what is no note in range.
    const std::pair<const char*, std::optional<int>> typed[] {
        { "Bb0", 34 }, { "a#0", 34 }, { " db1 ", 37 }, { "Cb1", 35 }, { "B#0", 36 }, { "Gb-2", 6 }, { "45", 45 },
        { "0", 0 }, { "127", 127 }, { "C#-2", 1 }, { "G#8", std::nullopt }, { "Cb-2", std::nullopt }, { "128", std::nullopt },
        { "-1", std::nullopt }, { "H1", std::nullopt }, { "A", std::nullopt }, { "A1x", std::nullopt }, { "", std::nullopt },
        { "A 1", std::nullopt }, { "4.5", std::nullopt },
    };
    for (const auto& [text, note] : typed)
        EXPECT_EQ (notenames::noteFrom (text), note) << text;

    const std::pair<const char*, std::optional<int>> keys[] { { "C", 0 }, { "c#", 1 }, { "Db", 1 }, { "B", 11 },
                                                              { "Cb", 11 }, { "B#", 0 }, { "A1", std::nullopt }, { "", std::nullopt } };
    for (const auto& [text, pitchClass] : keys)
        EXPECT_EQ (notenames::pitchClassFrom (text), pitchClass) << text;
    for (int pc = 0; pc < 12; ++pc)
        EXPECT_EQ (notenames::pitchClassFrom (notenames::pitchClassName (pc)), std::optional<int> (pc));
}

// 55 Hz is note 33: the layer's pitch text and ROOT set to 33 say the same name, and typing
// that name into ROOT gives 33 back. Every ROOT text reads back as its own value, and an old
// number typed or saved still means the same note.
TEST (NoteNames, WaveformBoxAndRootName55HzAlike)
{
    OrrinthProcessor proc;
    proc.slots().placeAudio (0, {}, 44100.0, "kick.wav");
    proc.slots().setAnalysis (0, { 0, 55.0, 0.99 });
    auto& root = rootParameter (proc);
    const auto rootText = root.getText (root.convertTo0to1 (33.0f), 100);
    EXPECT_EQ (proc.slots().getSlotPitchText (0), rootText);
    EXPECT_EQ (rootText, "A0");

    for (int note = 0; note < 128; ++note)
        ASSERT_EQ (rootTyped (proc, root.getText (root.convertTo0to1 ((float) note), 100)), (float) note) << note;

    const std::pair<const char*, float> typed[] { { "A1", 45.0f }, { "a1", 45.0f }, { "Bb-1", 22.0f }, { "C-2", 0.0f },
                                                  { "45", 45.0f }, { "36.4", 36.0f }, { "G8", 127.0f } };
    for (const auto& [text, value] : typed)
        EXPECT_EQ (rootTyped (proc, text), value) << text;
    // What is no note leaves ROOT at its default rather than at the lowest note.
    EXPECT_EQ (rootTyped (proc, "loud"), 36.0f);
}

// ROOT's value box in PLAY takes a name typed into it, and shows the note by name.
TEST (NoteNames, RootValueBoxTakesTypedNames)
{
    OrrinthProcessor proc;
    PlayPanel panel (proc);
    panel.setVisible (true);
    panel.addToDesktop (0);
    auto& knob = panel.getKnob (PlayPanel::root);
    juce::Label* box = nullptr;
    for (auto* child : knob.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getText(), "C1");

    for (const auto& [typed, note] : { std::pair { "A1", 45.0f }, { "eb-1", 15.0f }, { "60", 60.0f } })
    {
        box->setText (typed, juce::sendNotificationSync);
        pumpMessages (10);
        EXPECT_EQ (slottest::valueOf (proc, "root"), note) << typed;
        EXPECT_EQ (box->getText(), notenames::nameOf ((int) note)) << typed;
    }
}

// The export panel's note range takes a typed name (or number) as well as a pick from the list.
TEST (NoteNames, ExportPanelNoteRangeTakesTypedNames)
{
    ExportOptions start;
    start.lowNote = 36;
    start.highNote = 48;
    ExportPanel panel (start, 44100.0, true, 36);
    panel.setVisible (true);
    panel.addToDesktop (0);
    EXPECT_EQ (panel.getLowNoteBox().getText(), "C1 (36)");

    struct Case { juce::ComboBox& box; const char* typed; int low, high; juce::String shows; };
    const Case cases[] {
        { panel.getLowNoteBox(), "A0", 33, 48, "A0 (33)" },
        { panel.getHighNoteBox(), "db2", 33, 49, "C#2 (49)" },
        { panel.getLowNoteBox(), "30", 30, 49, "F#0 (30)" },
        { panel.getLowNoteBox(), "no note", 30, 49, "F#0 (30)" }, // refused: the box goes back to its note
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        ASSERT_TRUE (c.box.isTextEditable());
        c.box.setText (c.typed, juce::sendNotificationSync);
        pumpMessages (20);
        EXPECT_EQ (panel.options().lowNote, c.low);
        EXPECT_EQ (panel.options().highNote, c.high);
        EXPECT_EQ (c.box.getText(), c.shows);
    }
}

// The command line takes names wherever it takes a note: ROOT by --set, the multisample's range.
TEST (NoteNames, CommandLineTakesTypedNames)
{
    const auto params = runCli ({ "params", "--json", "--set", "root=A1" });
    ASSERT_EQ (params.code, 0) << params.err;
    bool found = false;
    const auto listing = juce::JSON::parse (juce::String (params.out));
    ASSERT_TRUE (listing.isArray());
    for (const auto& p : *listing.getArray())
        if (p["id"].toString() == "root")
        {
            found = true;
            EXPECT_EQ ((double) p["value"], 45.0);
            EXPECT_EQ (p["text"].toString(), "A1");
        }
    EXPECT_TRUE (found) << params.out;

    const auto wrong = runCli ({ "params", "--set", "root=H2" });
    EXPECT_EQ (wrong.code, 2);
    EXPECT_NE (wrong.err.find ("root=H2"), std::string::npos) << wrong.err;

    // The range is read before the empty cauldron stops the cook: a named range passes, a
    // reversed or unknown one is refused.
    const std::pair<const char*, int> ranges[] { { "A0-C1", 1 }, { "C-2-C-1", 1 }, { "33-C#1", 1 }, { "C1-A0", 2 },
                                                 { "A0-H1", 2 }, { "A0", 2 } };
    for (const auto& [range, code] : ranges)
    {
        const auto r = runCli ({ "cook", "--notes", range });
        EXPECT_EQ (r.code, code) << range << ": " << r.err;
    }
    EXPECT_EQ (cli::parseNoteRange ("C-2-C-1", "--notes"), std::make_pair (0, 12));
    EXPECT_EQ (cli::parseNoteRange ("bb0 - 40", "--notes"), std::make_pair (34, 40));
}
