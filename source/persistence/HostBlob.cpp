#include "persistence/HostBlob.h"

#include <limits>

namespace persistence
{
namespace
{
// The var type markers of the framework's stream format.
enum Marker : juce::uint8
{
    intMarker = 1, trueMarker = 2, falseMarker = 3, doubleMarker = 4, stringMarker = 5,
    int64Marker = 6, arrayMarker = 7, binaryMarker = 8, undefinedMarker = 9
};

class BlobWalker
{
public:
    BlobWalker (const void* data, size_t size, const TreeBounds& b)
        : bytes (static_cast<const juce::uint8*> (data)), end (size), bounds (b) {}

    bool tree (int depth)
    {
        if (depth > bounds.depth || ++nodes > bounds.nodes || ! nonEmptyString())
            return false;

        int numProperties = 0;
        if (! count (numProperties) || numProperties > bounds.properties)
            return false;
        for (int i = 0; i < numProperties; ++i)
            if (! nonEmptyString() || ! value (depth + 1))
                return false;

        int numChildren = 0;
        if (! count (numChildren))
            return false;
        for (int i = 0; i < numChildren; ++i)
            if (! tree (depth + 1))
                return false;
        return true;
    }

private:
    size_t left() const { return end - pos; }

    // The framework's text code steps over a UTF-8 lead byte and the continuation bytes it
    // announces without looking at them, so a malformed name or text would carry later string
    // work past its end: every string must be well-formed.
    bool wellFormed (size_t from, size_t length) const
    {
        return juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (bytes + from), (int) length);
    }

    bool nonEmptyString()
    {
        for (auto i = pos; i < end; ++i)
            if (bytes[i] == 0)
            {
                const auto usable = i > pos && wellFormed (pos, i - pos);
                pos = i + 1;
                return usable;
            }
        return false;
    }

    // The stream's compressed int: a length byte (top bit: negative), then that many
    // little-endian bytes.
    bool compressedInt (int& result)
    {
        if (left() < 1)
            return false;
        const auto head = bytes[pos++];
        const auto n = (size_t) (head & 0x7f);
        if (n > 4 || left() < n)
            return false;
        juce::uint32 magnitude = 0;
        for (size_t k = 0; k < n; ++k)
            magnitude |= (juce::uint32) bytes[pos++] << (8 * k);
        if (magnitude > (juce::uint32) std::numeric_limits<int>::max())
            return false;
        result = (head & 0x80) != 0 ? -(int) magnitude : (int) magnitude;
        return true;
    }

    // A count of things that follow: never negative, and each thing takes at least a byte.
    bool count (int& n)
    {
        return compressedInt (n) && n >= 0 && (size_t) n <= left();
    }

    bool value (int depth)
    {
        int size = 0;
        if (! compressedInt (size) || size < 0 || (size_t) size > left())
            return false;
        if (size == 0)
            return true;

        const auto start = pos;
        const auto marker = bytes[pos++];
        const auto payload = (size_t) size - 1;
        switch (marker)
        {
            case intMarker:                      return payload == 4 && skip (payload);
            case doubleMarker: case int64Marker: return payload == 8 && skip (payload);
            case trueMarker: case falseMarker:
            case undefinedMarker:                return payload == 0;
            case arrayMarker:
            {
                int items = 0;
                if (depth > bounds.depth || ! count (items))
                    return false;
                for (int i = 0; i < items; ++i)
                    if (++nodes > bounds.nodes || ! value (depth + 1))
                        return false;
                return pos - start == (size_t) size;
            }
            case stringMarker:                   return wellFormed (pos, payload) && skip (payload);
            default:                             return skip (payload); // binary, or a type the reader skips
        }
    }

    bool skip (size_t n)
    {
        if (left() < n)
            return false;
        pos += n;
        return true;
    }

    const juce::uint8* bytes;
    size_t end, pos = 0;
    const TreeBounds bounds;
    int nodes = 0;
};
} // namespace

juce::ValueTree readBoundedTree (const void* data, size_t numBytes, const TreeBounds& bounds)
{
    if (data == nullptr || numBytes == 0)
        return {};
    if (! BlobWalker (data, numBytes, bounds).tree (0))
        return {};
    return juce::ValueTree::readFromData (data, numBytes);
}

juce::ValueTree readHostBlob (const void* data, size_t numBytes)
{
    return readBoundedTree (data, numBytes, hostBlobBounds);
}
} // namespace persistence
