#include "params/NoteNames.h"

namespace notenames
{
namespace
{
constexpr const char* names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
constexpr int naturals[] { 9, 11, 0, 2, 4, 5, 7 }; // A..G

int wrapped (int pitchClass) { return ((pitchClass % 12) + 12) % 12; }

// The letter and its sharp or flat from the front of the text: the pitch class as written
// (B# is 12, Cb is -1, so the octave arithmetic stays right) and how many characters it took.
std::optional<std::pair<int, int>> letterAt (const juce::String& text)
{
    const auto letter = juce::CharacterFunctions::toUpperCase (text[0]);
    if (letter < 'A' || letter > 'G')
        return std::nullopt;
    auto pitch = naturals[letter - 'A'];
    const auto accidental = text[1];
    if (accidental == '#' || accidental == 0x266f)
        return std::pair { pitch + 1, 2 };
    if (accidental == 'b' || accidental == 0x266d)
        return std::pair { pitch - 1, 2 };
    return std::pair { pitch, 1 };
}

bool isWholeNumber (const juce::String& text, bool signAllowed)
{
    const auto digits = signAllowed && text.startsWithChar ('-') ? text.substring (1) : text;
    return digits.isNotEmpty() && digits.length() <= 4 && digits.containsOnly ("0123456789");
}
} // namespace

juce::String pitchClassName (int pitchClass)
{
    return names[wrapped (pitchClass)];
}

juce::String nameOf (int note)
{
    const auto pitchClass = wrapped (note);
    // Floor division, so the octave changes at C below note 0 too.
    return juce::String (names[pitchClass]) + juce::String ((note - pitchClass) / 12 + lowestOctave);
}

std::optional<int> pitchClassFrom (const juce::String& text)
{
    const auto t = text.trim();
    const auto letter = letterAt (t);
    if (! letter || letter->second != t.length())
        return std::nullopt;
    return wrapped (letter->first);
}

std::optional<int> noteFrom (const juce::String& text)
{
    const auto t = text.trim();
    std::optional<int> note;
    if (isWholeNumber (t, false))
        note = t.getIntValue();
    else if (const auto letter = letterAt (t))
    {
        const auto octave = t.substring (letter->second);
        if (isWholeNumber (octave, true))
            note = (octave.getIntValue() - lowestOctave) * 12 + letter->first;
    }
    if (! note || *note < 0 || *note > 127)
        return std::nullopt;
    return note;
}
} // namespace notenames
