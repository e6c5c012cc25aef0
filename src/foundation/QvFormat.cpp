/*
 * Turns a UTF-16 format text and an array of typed arguments into text, following printf's rules.
 * FormatAppend copies literal text and, at each '%', has ParseSpec fill a Conversion with flags,
 * width, precision and length modifier; the conversion letter then selects an Emit function. One
 * ArgCursor runs through the whole call, so '*' counts and values are taken strictly from left to
 * right. The Emit functions ask the argument for the representation they need and accept null for
 * a missing argument. Integers and text get their padding from EmitField, while floating-point
 * values are left to snprintf.
 */
#include "foundation/QvFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "foundation/QvString.h"

namespace qv {

// Keeps only the pointer, so the string must outlive the argument and stay unchanged until
// formatting is done.
QvFormatArg::QvFormatArg(const QvString& s) : m_kind(Kind::Text), m_s(s.GetString()) {}

std::int64_t QvFormatArg::AsSigned() const {
    switch (m_kind) {
        case Kind::Signed:
            return m_i;
        case Kind::Unsigned:
            return static_cast<std::int64_t>(m_u);
        case Kind::Double:
            // Truncates toward zero, so "%d" of 2.9 prints 2.
            return static_cast<std::int64_t>(m_d);
        default:
            return 0;
    }
}

std::uint64_t QvFormatArg::AsUnsigned() const {
    switch (m_kind) {
        case Kind::Signed:
            // A negative int shown with %u or %X is its 32-bit pattern, as printf gives it.
            if (m_nBits <= 32)
                return static_cast<std::uint32_t>(m_i);
            // Wider arguments keep all 64 bits.
            return static_cast<std::uint64_t>(m_i);
        case Kind::Unsigned:
            return m_u;
        case Kind::Double:
            return static_cast<std::uint64_t>(m_d);
        case Kind::Pointer:
            return reinterpret_cast<std::uintptr_t>(m_p);
        default:
            return 0;
    }
}

// Integers are converted, so "%f" of the int 3 prints 3.000000; text and pointers give 0.
double QvFormatArg::AsDouble() const {
    switch (m_kind) {
        case Kind::Signed:
            return static_cast<double>(m_i);
        case Kind::Unsigned:
            return static_cast<double>(m_u);
        case Kind::Double:
            return m_d;
        default:
            return 0.0;
    }
}

namespace {

// The integer width a length modifier asks for, in bits; 0 keeps the argument's own type.
struct LengthModifier {
    const char16_t* szText;
    int nBits;
};

// Longer spellings first, so that "hh" is not read as "h".
constexpr LengthModifier kLengthModifiers[] = {
    {u"hh", 8 * sizeof(char)},
    {u"h", 8 * sizeof(short)},
    {u"ll", 8 * sizeof(long long)},
    {u"l", 8 * sizeof(long)},
    {u"q", 8 * sizeof(long long)},
    {u"j", 8 * sizeof(std::intmax_t)},
    {u"z", 8 * sizeof(std::size_t)},
    {u"t", 8 * sizeof(std::ptrdiff_t)},
    {u"I64", 64},
    {u"I32", 32},
    {u"I", 8 * sizeof(std::size_t)},
    {u"L", 0},
};

// The parsed form of one conversion. lengthBits 0 keeps the argument's own type, precision -1
// means none was given, and width is never negative because ParseSpec turns a negative one into
// left alignment.
struct Conversion {
    int lengthBits = 0;
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    char16_t conv = 0;
};

// Hands out the arguments in order, and null once they are used up, so a format with too many
// conversions does not read past the array.
class ArgCursor {
public:
    ArgCursor(const QvFormatArg* args, std::size_t count) : m_args(args), m_count(count) {}
    const QvFormatArg* Next() { return m_next < m_count ? &m_args[m_next++] : nullptr; }

private:
    const QvFormatArg* m_args;
    std::size_t m_count;
    std::size_t m_next = 0;
};

void Pad(std::u16string& out, int n, char16_t fill) {
    if (n > 0)
        out.append(static_cast<std::size_t>(n), fill);
}

// Places body (with its sign or prefix) inside the field width.
void EmitField(std::u16string& out, const Conversion& s, std::u16string_view prefix,
               std::u16string_view body, bool zeroAllowed) {
    // The prefix is kept apart from the body so that zeros can go between them: "%05d" of -42 has
    // prefix "-", body "42" and fill 2, giving "-0042". Left alignment is tested first and so
    // overrides the zero flag.
    const int len = static_cast<int>(prefix.size() + body.size());
    const int fill = s.width > len ? s.width - len : 0;
    if (s.left) {
        out.append(prefix);
        out.append(body);
        Pad(out, fill, u' ');
    } else if (s.zero && zeroAllowed) {
        out.append(prefix);
        Pad(out, fill, u'0');
        out.append(body);
    } else {
        Pad(out, fill, u' ');
        out.append(prefix);
        out.append(body);
    }
}

// The value as printf reads it through a length modifier of that many bits: its low bits,
// sign-extended for a signed conversion.
std::uint64_t LowBits(std::uint64_t v, int bits) {
    // Shifting a 64-bit value by 64 is undefined, so full width is returned before the mask is
    // built.
    return bits >= 64 ? v : v & ((std::uint64_t{1} << bits) - 1);
}

std::int64_t NarrowSigned(std::int64_t v, int bits) {
    if (bits <= 0 || bits >= 64)
        return v;
    const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
    // Flipping the sign bit and subtracting it again extends the sign. For 65535 at 16 bits,
    // 0xFFFF becomes 0x7FFF, and minus 0x8000 that is -1.
    return static_cast<std::int64_t>((LowBits(static_cast<std::uint64_t>(v), bits) ^ sign) - sign);
}

std::uint64_t NarrowUnsigned(const QvFormatArg& arg, int bits) {
    if (bits <= 0)
        return arg.AsUnsigned();
    // A signed argument is read through AsSigned because AsUnsigned would first cut an int to 32
    // bits. So "%llx" of -1 prints sixteen f digits, while plain "%x" of the int -1 prints eight.
    const std::uint64_t v = arg.GetKind() == QvFormatArg::Kind::Signed
                                ? static_cast<std::uint64_t>(arg.AsSigned())
                                : arg.AsUnsigned();
    return LowBits(v, bits);
}

void EmitInteger(std::u16string& out, const Conversion& s, const QvFormatArg* arg) {
    const bool isSigned = s.conv == u'd' || s.conv == u'i';
    std::uint64_t magnitude = 0;
    bool negative = false;
    if (arg != nullptr && isSigned) {
        const std::int64_t v = NarrowSigned(arg->AsSigned(), s.lengthBits);
        negative = v < 0;
        // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose positive
        // counterpart does not fit a signed one.
        magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    } else if (arg != nullptr) {
        magnitude = NarrowUnsigned(*arg, s.lengthBits);
    }
    const unsigned base = (s.conv == u'x' || s.conv == u'X') ? 16 : s.conv == u'o' ? 8 : 10;
    const char* digits = s.conv == u'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    // Octal needs the most digits, 22 for 64 bits, so the buffer is large enough in every base.
    // Digits are stored lowest first and copied out in reverse.
    char16_t buf[32];
    int n = 0;
    for (std::uint64_t v = magnitude; v != 0; v /= base)
        buf[n++] = digits[v % base];
    std::u16string body;
    // The loop yields no digits for 0, so the default minimum of 1 supplies the "0". An explicit
    // precision of 0 prints no digits for 0, and "%.3d" of 7 gives "007".
    const int minDigits = s.precision < 0 ? 1 : s.precision;
    if (n < minDigits)
        body.append(static_cast<std::size_t>(minDigits - n), u'0');
    for (int i = n - 1; i >= 0; --i)
        body.push_back(buf[i]);
    std::u16string prefix;
    if (negative) {
        prefix = u"-";
    } else if (isSigned && s.plus) {
        prefix = u"+";
    } else if (isSigned && s.space) {
        prefix = u" ";
    }
    if (s.alt && magnitude != 0 && base == 16)
        prefix = s.conv == u'X' ? u"0X" : u"0x";
    // Adds a leading zero only when precision has not already produced one: "%#o" of 8 is "010",
    // and so is "%#.3o".
    if (s.alt && base == 8 && (body.empty() || body[0] != u'0'))
        body.insert(0, 1, u'0');
    // An explicit precision turns zero padding off, as in printf: "%05.2d" of 7 is three blanks
    // and "07".
    EmitField(out, s, prefix, body, s.precision < 0);
}

// Rebuilds the conversion as a narrow pattern for snprintf, which then does the padding and
// rounding. Width and precision are passed through '*', so the pattern stays at eleven characters
// or fewer with its terminator.
void EmitFloat(std::u16string& out, const Conversion& s, const QvFormatArg* arg) {
    char pattern[32];
    int k = 0;
    pattern[k++] = '%';
    if (s.left)
        pattern[k++] = '-';
    if (s.plus)
        pattern[k++] = '+';
    if (s.space)
        pattern[k++] = ' ';
    if (s.alt)
        pattern[k++] = '#';
    if (s.zero)
        pattern[k++] = '0';
    pattern[k++] = '*';
    pattern[k++] = '.';
    pattern[k++] = '*';
    pattern[k++] = static_cast<char>(s.conv);
    pattern[k] = '\0';
    const double v = arg != nullptr ? arg->AsDouble() : 0.0;
    const int precision = s.precision < 0 ? 6 : s.precision;
    char buf[512];
    // snprintf returns the full length without the terminator even when the buffer is too small.
    // "%600f" of 1.0 returns 600, so the text is formatted again into 601 characters.
    const int n = std::snprintf(buf, sizeof buf, pattern, s.width, precision, v);
    if (n < 0)
        return;
    if (static_cast<std::size_t>(n) < sizeof buf) {
        out.append(buf, buf + n);
        return;
    }
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), pattern, s.width, precision, v);
    // Leaves out the terminator that the second snprintf wrote.
    out.append(big.begin(), big.begin() + n);
}

void EmitText(std::u16string& out, const Conversion& s, const QvFormatArg* arg) {
    // A number under "%s" is printed as a number with the same flags, width and precision instead
    // of being taken for a text pointer: 42 gives "42" and 1.5 gives "1.5".
    if (arg != nullptr && arg->GetKind() != QvFormatArg::Kind::Text &&
        arg->GetKind() != QvFormatArg::Kind::Pointer) {
        Conversion asNumber = s;
        asNumber.conv = arg->GetKind() == QvFormatArg::Kind::Double ? u'g' : u'd';
        if (asNumber.conv == u'g') {
            EmitFloat(out, asNumber, arg);
        } else {
            EmitInteger(out, asNumber, arg);
        }
        return;
    }
    // A missing argument prints as empty text, but a null text or a pointer argument makes AsText
    // return null and prints "(null)".
    const char16_t* text = arg != nullptr ? arg->AsText() : u"";
    if (text == nullptr)
        text = u"(null)";
    // The text is measured up to its terminator before precision applies, so it must be terminated
    // even under "%.2s". Precision counts UTF-16 units: "%.2s" of "abc" is "ab".
    std::u16string_view view(text);
    if (s.precision >= 0 && static_cast<std::size_t>(s.precision) < view.size()) {
        view = view.substr(0, static_cast<std::size_t>(s.precision));
    }
    EmitField(out, s, {}, view, false);
}

void EmitChar(std::u16string& out, const Conversion& s, const QvFormatArg* arg) {
    // A missing or text argument gives a zero unit, which still goes into the output; larger
    // values keep their low 16 bits.
    const char16_t unit = arg != nullptr ? static_cast<char16_t>(arg->AsUnsigned()) : u'\0';
    EmitField(out, s, {}, std::u16string_view(&unit, 1), false);
}

void EmitPointer(std::u16string& out, const Conversion& s, const QvFormatArg* arg) {
    Conversion hex = s;
    hex.conv = u'x';
    hex.alt = true;
    // Drops any length modifier, which would otherwise cut the address. A null pointer prints as
    // "0", since the "0x" prefix is added only to nonzero values.
    hex.lengthBits = 0;
    EmitInteger(out, hex, arg);
}

// Reads a number or '*' at format[i]; returns the value, or -1 when there is none.
// Widths and precisions are kept below a million units, however they are given, so a
// stray argument neither overflows nor asks for gigabytes.
constexpr long long kMaxCount = 999999;

int ReadCount(std::u16string_view f, std::size_t& i, ArgCursor& args) {
    if (i < f.size() && f[i] == u'*') {
        ++i;
        const QvFormatArg* a = args.Next();
        if (a == nullptr)
            return 0;
        // The result may be negative here, even -1, so the caller checks for the '*' to tell this
        // from a missing number.
        return static_cast<int>(std::clamp<long long>(a->AsSigned(), -kMaxCount, kMaxCount));
    }
    if (i >= f.size() || f[i] < u'0' || f[i] > u'9')
        return -1;
    long v = 0;
    while (i < f.size() && f[i] >= u'0' && f[i] <= u'9') {
        // Stops adding digits once the value has six, but still skips the rest: "1234567" is read
        // as 123456, and the parser goes on after the 7.
        if (v < 100000)
            v = v * 10 + (f[i] - u'0');
        ++i;
    }
    return static_cast<int>(v);
}

// Reads one length modifier at format[i], if there is one; returns its width in bits.
int ReadLengthModifier(std::u16string_view f, std::size_t& i) {
    for (const LengthModifier& modifier : kLengthModifiers) {
        const std::u16string_view text(modifier.szText);
        if (f.substr(i, text.size()) == text) {
            i += text.size();
            return modifier.nBits;
        }
    }
    return 0;
}

// Parses one conversion starting after '%'; returns false when the text is not one.
bool ParseSpec(std::u16string_view f, std::size_t& i, ArgCursor& args, Conversion& s) {
    // Flags may come in any order and repeat. A leading '0' is taken here as a flag, so the width
    // starts at the first digit from 1 to 9.
    for (; i < f.size(); ++i) {
        const char16_t c = f[i];
        if (c == u'-') {
            s.left = true;
        } else if (c == u'+') {
            s.plus = true;
        } else if (c == u' ') {
            s.space = true;
        } else if (c == u'#') {
            s.alt = true;
        } else if (c == u'0') {
            s.zero = true;
        } else {
            break;
        }
    }
    const int width = ReadCount(f, i, args);
    // Without a number, the unit before i is '%' or a flag, so a '*' there proves that the
    // negative value came from an argument. "%*d" with -5 and 42 gives "42" followed by three
    // blanks.
    if (width < 0 && i > 0 && f[i - 1] == u'*') {
        s.left = true;
        s.width = -width;
    } else if (width > 0) {
        s.width = width;
    }
    if (i < f.size() && f[i] == u'.') {
        ++i;
        // Noted before ReadCount moves past the '*', because afterwards a negative argument and a
        // lone "." would look alike.
        const bool bStar = i < f.size() && f[i] == u'*';
        const int precision = ReadCount(f, i, args);
        // A lone "." is a precision of 0; a negative one from "*" is none at all.
        if (precision >= 0)
            s.precision = precision;
        else if (!bStar)
            s.precision = 0;
    }
    s.lengthBits = ReadLengthModifier(f, i);
    // The text ended before a conversion letter; arguments for '*' may already have been taken.
    if (i >= f.size())
        return false;
    s.conv = f[i++];
    return true;
}

}  // namespace

void FormatAppend(std::u16string& out, std::u16string_view f, const QvFormatArg* args,
                  std::size_t count) {
    ArgCursor cursor(args, count);
    std::size_t i = 0;
    while (i < f.size()) {
        const std::size_t pct = f.find(u'%', i);
        if (pct == std::u16string_view::npos) {
            out.append(f.substr(i));
            return;
        }
        out.append(f.substr(i, pct - i));
        std::size_t j = pct + 1;
        Conversion s;
        // Only a directly doubled "%%" prints one percent sign and takes no argument; "%5%" falls
        // to the default case below and is copied as written.
        if (j < f.size() && f[j] == u'%') {
            out.push_back(u'%');
            i = j + 1;
            continue;
        }
        if (!ParseSpec(f, j, cursor, s)) {
            // An unfinished conversion is shown as it stands, so "50%" keeps its percent sign.
            out.append(f.substr(pct));
            return;
        }
        switch (s.conv) {
            case u'd':
            case u'i':
            case u'u':
            case u'x':
            case u'X':
            case u'o':
                EmitInteger(out, s, cursor.Next());
                break;
            case u'f':
            case u'F':
            case u'e':
            case u'E':
            case u'g':
            case u'G':
                EmitFloat(out, s, cursor.Next());
                break;
            // Both letters read UTF-16 text; case makes no difference.
            case u's':
            case u'S':
                EmitText(out, s, cursor.Next());
                break;
            case u'c':
            case u'C':
                EmitChar(out, s, cursor.Next());
                break;
            case u'p':
                EmitPointer(out, s, cursor.Next());
                break;
            default:
                // An unknown letter copies the whole conversion unchanged and takes no value, so
                // the next conversion still gets the next argument.
                out.append(f.substr(pct, j - pct));
                break;
        }
        i = j;
    }
}

}  // namespace qv
