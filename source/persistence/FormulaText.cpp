#include "persistence/FormulaText.h"

#include "persistence/HostBlob.h"

namespace persistence
{
namespace
{
// Skips from `p` past the first occurrence of `closing`; false when the text ends first.
bool skipPast (juce::String::CharPointerType& p, const char* closing)
{
    const auto found = p.indexOf (juce::CharPointer_ASCII (closing));
    if (found < 0)
        return false;
    p += found + (int) strlen (closing);
    return true;
}

// A formula file's bytes, read only when it is a file within the size limit.
bool readFormulaBytes (const juce::File& file, juce::MemoryBlock& bytes)
{
    // The size is judged before anything is opened: devices and pipes report none and are
    // refused with the empty files (a pipe would block the open, /dev/zero never ends).
    if (! file.existsAsFile() || file.getSize() <= 0 || file.getSize() > mostFormulaBytes)
        return false;

    // The read itself stops one byte past the limit, so a file that grows after that look
    // cannot pull more into memory either.
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    in.readIntoMemoryBlock (bytes, mostFormulaBytes + 1);
    return bytes.getSize() > 0 && bytes.getSize() <= (size_t) mostFormulaBytes;
}

// The framework's text and XML code steps over a UTF-8 lead byte and the continuation bytes it
// announces without looking at them, so a malformed sequence carries it past the end of the
// text. Formulas are written as UTF-8; a UTF-16 file (with its byte-order mark) is converted
// safely by the framework and may pass too.
bool isWellFormedText (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    return juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data) || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data)
           || juce::CharPointer_UTF8::isValidString (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
}
} // namespace

bool isPlainShallowXml (const juce::String& text)
{
    int depth = 0, elements = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        if (p.getAndAdvance() != '<')
            continue;

        if (p.compareUpTo (juce::CharPointer_ASCII ("!--"), 3) == 0)
        {
            if (! skipPast (p, "-->"))
                return false;
        }
        else if (p.compareUpTo (juce::CharPointer_ASCII ("![CDATA["), 8) == 0)
        {
            if (! skipPast (p, "]]>"))
                return false;
        }
        else if (*p == '!')
            return false; // a DTD, with its entities
        else if (*p == '?')
        {
            // Processing instructions (the XML declaration) only before the root element:
            // the framework's parser can loop forever on one met inside a broken element.
            if (elements > 0 || ! skipPast (p, "?>"))
                return false;
        }
        else if (*p == '/')
            --depth;
        else
        {
            if (++depth > mostXmlDepth || ++elements > mostTreeNodes)
                return false;
            // To the end of the start tag, minding quoted attribute values; "/>" closes it at once.
            juce::juce_wchar quote = 0, previous = 0;
            for (;;)
            {
                if (p.isEmpty())
                    return false;
                const auto c = p.getAndAdvance();
                if (quote != 0)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '<')
                    return false; // a tag opened inside a start tag: never written, and it hangs the parser
                else if (c == '>')
                {
                    if (previous == '/')
                        --depth;
                    break;
                }
                previous = c;
            }
        }
    }
    return true;
}

juce::ValueTree readFormulaTree (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! readFormulaBytes (file, bytes) || ! isWellFormedText (bytes))
        return {};
    const auto text = bytes.toString();
    if (! isPlainShallowXml (text))
        return {};

    const auto xml = juce::XmlDocument::parse (text);
    if (xml == nullptr)
        return {};
    const auto tree = juce::ValueTree::fromXml (*xml);
    return tree.hasType ("PARAMS") ? tree : juce::ValueTree();
}
juce::String tidyDescription (const juce::String& text)
{
    auto spaced = text.substring (0, 4 * mostDescriptionChars);
    for (juce::juce_wchar c = 1; c < 32; ++c)
        spaced = spaced.replaceCharacter (c, ' ');
    juce::String line;
    for (const auto& word : juce::StringArray::fromTokens (spaced, " ", {}))
        if (word.isNotEmpty())
            line << (line.isEmpty() ? "" : " ") << word;
    return line.substring (0, mostDescriptionChars).trimEnd();
}
} // namespace persistence
