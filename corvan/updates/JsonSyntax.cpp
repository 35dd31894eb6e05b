/*
 * Checks a byte string without building anything: first that it is well-formed UTF-8, then that it
 * is exactly one JSON object. Scanner walks the text once with a single index. value() picks
 * object, array, string, literal or number from the first character, and each of these moves pos
 * past what it accepts or returns false at the first thing it refuses. Each object or array adds
 * one to the depth, so the recursion stops at kMaxJsonDepth.
 */
#include "corvan/updates/JsonSyntax.h"

#include "corvan/presets/Utf8.h"

#include <cstddef>

namespace corvan::updates::detail
{
namespace
{
    // Eighteen digits stay below 10^18, inside a signed 64-bit integer, whose limit is about
    // 9.22e18; nineteen digits could pass it.
    constexpr int kMaxIntegerDigits = 18;
    constexpr int kMaxExponentDigits = 4;

    /** A strict recursive-descent check of one JSON text; recursion is bounded by the depth limit. */
    class Scanner final
    {
    public:
        explicit Scanner (std::string_view textToScan) noexcept
            : text (textToScan)
        {
        }

        bool wholeTextIsOneObject() noexcept
        {
            skipSpace();

            // The top-level value must be an object. value(0) opens it at depth 1, so objects and
            // arrays nested 16 deep pass and a 17th level is refused.
            if (peek() != '{' || !value (0))
                return false;

            skipSpace();
            // Trailing text such as "{}x" leaves pos short of the size and is refused.
            return pos == text.size();
        }

    private:
        // At the end, peek gives '\0'. No case in value() matches it, so number() runs and fails
        // for want of a digit.
        char peek() const noexcept { return pos < text.size() ? text[pos] : '\0'; }
        bool atEnd() const noexcept { return pos >= text.size(); }

        bool take (char c) noexcept
        {
            if (atEnd() || text[pos] != c)
                return false;

            ++pos;
            return true;
        }

        void skipSpace() noexcept
        {
            // Only JSON's four white-space characters are skipped; any other character stops the
            // scan here.
            while (!atEnd() &&
                   (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
                ++pos;
        }

        static bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

        static int hexValue (char c) noexcept
        {
            if (isDigit (c))
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        }

        bool value (int depth) noexcept
        {
            switch (peek())
            {
                case '{':
                    return object (depth + 1);
                case '[':
                    return array (depth + 1);
                case '"':
                    return string (nullptr);
                case 't':
                    return literal ("true");
                case 'f':
                    return literal ("false");
                case 'n':
                    return literal ("null");
                default:
                    return number();
            }
        }

        bool object (int depth) noexcept
        {
            if (depth > kMaxJsonDepth || !take ('{'))
                return false;

            skipSpace();

            // After a comma, only a member name may follow, so a trailing comma as in {"a":1,} is
            // refused.
            if (take ('}'))
                return true;

            for (;;)
            {
                bool emptyName = true;
                skipSpace();

                // string() overwrites the flag, so {"":1} is refused for its empty name.
                if (!string (&emptyName) || emptyName)
                    return false;

                skipSpace();

                if (!take (':'))
                    return false;

                skipSpace();

                if (!value (depth))
                    return false;

                skipSpace();

                if (take ('}'))
                    return true;

                if (!take (','))
                    return false;
            }
        }

        bool array (int depth) noexcept
        {
            if (depth > kMaxJsonDepth || !take ('['))
                return false;

            skipSpace();

            // A trailing comma as in [1,] sends ']' to value() and number(), which refuse it.
            if (take (']'))
                return true;

            for (;;)
            {
                skipSpace();

                if (!value (depth))
                    return false;

                skipSpace();

                if (take (']'))
                    return true;

                if (!take (','))
                    return false;
            }
        }

        /** A string; the caller's flag learns whether it was empty. */
        bool string (bool* isEmpty) noexcept
        {
            if (!take ('"'))
                return false;

            const auto start = pos;

            for (;;)
            {
                if (atEnd())
                    return false;

                const auto c = static_cast<unsigned char> (text[pos++]);

                if (c == '"')
                    break;

                // Raw control bytes must be escaped. Bytes of 0x80 and above pass here, since the
                // UTF-8 check has already run.
                if (c < 0x20)
                    return false;

                if (c == '\\' && !escape())
                    return false;
            }

            // pos is now just past the closing quote. For "" it is start + 1, giving 1; for "a" it
            // is start + 2.
            if (isEmpty != nullptr)
                *isEmpty = pos - start == 1;

            return true;
        }

        bool escape() noexcept
        {
            if (atEnd())
                return false;

            const auto c = text[pos++];

            // Any other character after the backslash is refused, as JSON allows only these
            // single-character escapes.
            if (c != 'u')
                return c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' || c == 'r' ||
                       c == 't';

            unsigned codeUnit = 0;

            for (int i = 0; i < 4; ++i)
            {
                const auto digit = atEnd() ? -1 : hexValue (text[pos++]);

                if (digit < 0)
                    return false;

                // Four hex digits build one 16-bit unit, most significant first: "0041" gives
                // 0x41.
                codeUnit = (codeUnit << 4) | static_cast<unsigned> (digit);
            }

            // The reader turns each escape into one character: NUL would end its text and a
            // surrogate half would become malformed UTF-8.
            return codeUnit != 0 && (codeUnit < 0xD800u || codeUnit > 0xDFFFu);
        }

        // Consumes every digit whatever maxCount is, so the caller learns of an excess through
        // tooMany rather than stopping early.
        bool digits (int maxCount, bool& tooMany) noexcept
        {
            int count = 0;

            while (isDigit (peek()))
            {
                ++pos;
                ++count;
            }

            tooMany = count > maxCount;
            return count > 0;
        }

        bool number() noexcept
        {
            bool tooMany = false;
            take ('-');

            // A leading zero must stand alone. "01" is refused and "0.5" passes; this branch skips
            // the digit limit.
            if (take ('0'))
            {
                if (isDigit (peek()))
                    return false;
            }
            else if (!digits (kMaxIntegerDigits, tooMany) || tooMany)
            {
                return false;
            }

            // The fraction has no practical digit limit, but it needs at least one digit, so "1."
            // is refused.
            if (take ('.') && !digits (0x7fffffff, tooMany))
                return false;

            if (take ('e') || take ('E'))
            {
                if (!take ('+'))
                    take ('-');

                // The exponent sign is optional. At most four digits are allowed, so "1e99999" is
                // refused.
                if (!digits (kMaxExponentDigits, tooMany) || tooMany)
                    return false;
            }

            return true;
        }

        bool literal (std::string_view word) noexcept
        {
            // substr stops at the end of the text, so a cut-off "tru" compares unequal rather than
            // reading past the end.
            if (text.substr (pos, word.size()) != word)
                return false;

            pos += word.size();
            return true;
        }

        std::string_view text;
        std::size_t pos = 0;
    };
} // namespace

bool isAnswerShapedJson (std::string_view bytes) noexcept
{
    // The && skips the scan when the bytes are not well-formed UTF-8.
    return presets::detail::isWellFormedUtf8 (bytes) && Scanner (bytes).wholeTextIsOneObject();
}
} // namespace corvan::updates::detail
