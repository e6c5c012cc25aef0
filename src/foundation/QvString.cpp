/*
 * Keeps UTF-16 text in one malloc block, a header followed by the units and a zero, with m_pText
 * pointing at the units. Assigning and appending lead to AssignUnits and AppendUnits, which get
 * room from Reserve, copy the units and let SetLength write the length and the terminator. A null
 * m_pText is the unset state, which reads as empty text. The header can also own a UTF-8 copy made
 * by ToUtf8; changing the text drops that copy.
 */
#include "foundation/QvString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/QvUtf.h"

namespace {

// In units, terminator included: a fresh string takes 31 units before it has to grow.
constexpr int kMinCapacity = 32;

std::size_t UnitLength(const char16_t* text) {
    return std::char_traits<char16_t>::length(text);
}

}  // namespace

// The copy of an unset string is empty but holds a text, since AssignUnits reserves a block even
// for zero units.
QvString::QvString(const QvString& other) {
    AssignUnits(other.GetString(), static_cast<std::size_t>(other.GetLength()));
}

QvString::QvString(const char16_t* text, int n) {
    if (text == nullptr)
        return;
    AssignUnits(text, n < 0 ? UnitLength(text) : static_cast<std::size_t>(n));
}

QvString::QvString(const char* utf8, int n) {
    if (utf8 == nullptr)
        return;
    const std::size_t count = n < 0 ? std::strlen(utf8) : static_cast<std::size_t>(n);
    // The bytes are decoded twice, first to count the units and then to write them, because the
    // room must be known before DecodeUtf8Into runs.
    const std::size_t units = qv::Utf16LengthOfUtf8(utf8, count);
    Reserve(static_cast<int>(units), false);
    qv::DecodeUtf8Into(m_pText, utf8, count);
    SetLength(static_cast<int>(units));
}

QvString::QvString(std::u16string_view text) {
    AssignUnits(text.data(), text.size());
}

QvString::~QvString() {
    Release();
}

QvString& QvString::operator=(const QvString& other) {
    Assign(other);
    return *this;
}

QvString& QvString::operator=(QvString&& other) noexcept {
    // Without this test a self-move would free the block it is about to take over.
    if (this != &other) {
        Release();
        m_pText = other.m_pText;
        other.m_pText = nullptr;
    }
    return *this;
}

void QvString::Release() {
    if (m_pText == nullptr)
        return;
    // The UTF-8 copy goes first, as its pointer lives in the header that the next call frees.
    ReleaseUtf8();
    std::free(Head());
    m_pText = nullptr;
}

void QvString::ReleaseUtf8() {
    if (m_pText != nullptr && Head()->utf8 != nullptr) {
        std::free(Head()->utf8);
        Head()->utf8 = nullptr;
    }
}

void QvString::Reserve(int n, bool keep) {
    // One unit of the capacity belongs to the terminator, so it is not counted as room.
    if (m_pText != nullptr && Head()->capacity - 1 >= n)
        return;
    // Geometric growth with a floor: a stored path costs about its own length.
    int capacity = std::max(kMinCapacity, n + 1);
    // Growing by at least half keeps repeated appends cheap: a block of 32 asked for 33 units
    // becomes 48, not 34.
    if (m_pText != nullptr)
        capacity = std::max(capacity, Head()->capacity + Head()->capacity / 2);
    void* block =
        std::malloc(sizeof(Header) + sizeof(char16_t) * static_cast<std::size_t>(capacity));
    if (block == nullptr)
        throw std::bad_alloc();
    auto* head = static_cast<Header*>(block);
    head->length = 0;
    head->capacity = capacity;
    head->utf8 = nullptr;
    auto* text = reinterpret_cast<char16_t*>(head + 1);
    text[0] = 0;
    if (keep && m_pText != nullptr) {
        std::memcpy(text, m_pText, sizeof(char16_t) * static_cast<std::size_t>(Head()->length + 1));
        head->length = Head()->length;
    }
    // The old block goes only after the new one is allocated and filled, so a bad_alloc leaves the
    // string as it was.
    Release();
    m_pText = text;
}

void QvString::SetLength(int n) {
    Head()->length = n;
    m_pText[n] = 0;
}

void QvString::AssignUnits(const char16_t* text, std::size_t n) {
    // text may point into this string's own buffer (Left, Mid of itself).
    if (m_pText != nullptr && text >= m_pText && text < m_pText + Head()->capacity) {
        // A part of this text already fits the block, so nothing is reserved; memmove is needed
        // because source and target may overlap.
        std::memmove(m_pText, text, sizeof(char16_t) * n);
        SetLength(static_cast<int>(n));
        ReleaseUtf8();
        return;
    }
    Reserve(static_cast<int>(n), false);
    ReleaseUtf8();
    if (n > 0)
        std::memcpy(m_pText, text, sizeof(char16_t) * n);
    SetLength(static_cast<int>(n));
}

void QvString::AppendUnits(const char16_t* text, std::size_t n) {
    const int length = GetLength();
    if (m_pText != nullptr && text >= m_pText && text < m_pText + Head()->capacity) {
        // Reserve could free the buffer that text points into, so the units are copied out first;
        // the nested call then gets a pointer outside this string.
        const QvString copy(text, static_cast<int>(n));
        AppendUnits(copy.GetString(), n);
        return;
    }
    Reserve(length + static_cast<int>(n), true);
    // Needed when Reserve kept the present block; a new block starts without a UTF-8 copy.
    ReleaseUtf8();
    if (n > 0)
        std::memcpy(m_pText + length, text, sizeof(char16_t) * n);
    SetLength(length + static_cast<int>(n));
}

void QvString::Assign(const QvString& other) {
    if (this == &other)
        return;
    AssignUnits(other.GetString(), static_cast<std::size_t>(other.GetLength()));
}

void QvString::Assign(const char16_t* text) {
    // Null leaves the content alone here, while the overload with a count empties the string.
    if (text == nullptr)
        return;
    AssignUnits(text, UnitLength(text));
}

void QvString::Assign(const char16_t* text, int n) {
    if (n <= 0 || text == nullptr) {
        Empty();
        return;
    }
    AssignUnits(text, static_cast<std::size_t>(n));
}

void QvString::AssignUtf8(const char* utf8, int n) {
    if (n < 1 || utf8 == nullptr) {
        Empty();
        return;
    }
    *this = QvString(utf8, n);
}

void QvString::Empty() {
    if (m_pText == nullptr)
        return;
    // The block is kept, so the capacity stays available and HoldsText stays true.
    ReleaseUtf8();
    SetLength(0);
}

QvString QvString::Left(int n) const {
    const int count = std::clamp(n, 0, GetLength());
    return QvString(GetString(), count);
}

// A negative start counts as 0, and a negative or too large n means up to the end: Mid(2, 10) of
// five units gives the last three.
QvString QvString::Mid(int start, int n) const {
    const int length = GetLength();
    if (start < 0)
        start = 0;
    if (start >= length)
        return QvString(u"");
    const int available = length - start;
    const int count = (n < 0 || n > available) ? available : n;
    return QvString(GetString() + start, count);
}

int QvString::Find(const char16_t* text, int start) const {
    // A start equal to the length is allowed; only an empty text can be found there.
    if (text == nullptr || start < 0 || start > GetLength())
        return -1;
    const std::size_t at = View().find(std::u16string_view(text), static_cast<std::size_t>(start));
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

int QvString::ReverseFind(char16_t unit) const {
    for (int i = GetLength() - 1; i >= 1; --i) {
        if (m_pText[i] == unit)
            return i;
    }
    return -1;
}

int QvString::Compare(const char16_t* text) const {
    if (text == nullptr)
        return -1;
    // compare promises no more than a sign, so the result is reduced to -1, 0 or 1.
    const int c = View().compare(std::u16string_view(text));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool QvString::Equals(const char16_t* text) const {
    // An unset string equals no text here, not even an empty one, although operator== treats unset
    // and empty as equal.
    if (m_pText == nullptr || text == nullptr)
        return false;
    return View() == std::u16string_view(text);
}

void QvString::Append(const QvString& other) {
    if (this == &other) {
        const QvString copy(other);
        Append(copy);
        return;
    }
    AppendUnits(other.GetString(), static_cast<std::size_t>(other.GetLength()));
}

void QvString::Append(const char16_t* text) {
    if (text == nullptr)
        return;
    AppendUnits(text, UnitLength(text));
}

void QvString::Append(const char16_t* text, int n) {
    if (text == nullptr || n <= 0)
        return;
    AppendUnits(text, static_cast<std::size_t>(n));
}

void QvString::AppendChar(char16_t unit) {
    AppendUnits(&unit, 1);
}

int QvString::Insert(int index, const char16_t* text) {
    const int length = GetLength();
    if (index < 0 || index > length || text == nullptr)
        return length;
    if (m_pText == nullptr) {
        Assign(text);
        return GetLength();
    }
    const std::u16string_view insert(text);
    // Joined in a separate buffer, so the inserted text may itself lie inside this string.
    std::u16string joined;
    joined.reserve(static_cast<std::size_t>(length) + insert.size());
    joined.append(View().substr(0, static_cast<std::size_t>(index)));
    joined.append(insert);
    joined.append(View().substr(static_cast<std::size_t>(index)));
    AssignUnits(joined.data(), joined.size());
    return GetLength();
}

int QvString::Replace(const char16_t* pattern, const char16_t* replacement) {
    if (m_pText == nullptr || pattern == nullptr || pattern[0] == 0 || IsEmpty())
        return 0;
    const std::u16string_view from(pattern);
    const std::u16string_view to(replacement != nullptr ? replacement : u"");
    // This view looks into the string's own buffer, so the buffer must stay unchanged until out is
    // complete.
    const std::u16string_view text = View();
    std::size_t at = text.find(from);
    if (at == std::u16string_view::npos)
        return 0;
    // Scanning the original text left to right replaces each original occurrence once,
    // exactly as removing and inserting in place while skipping the inserted text would.
    std::u16string out;
    out.reserve(text.size());
    std::size_t from_pos = 0;
    // Matches do not overlap: replacing aa by b in aaaaa matches at 0 and 2, then the last a is
    // copied, giving bba.
    while (at != std::u16string_view::npos) {
        out.append(text.substr(from_pos, at - from_pos));
        out.append(to);
        from_pos = at + from.size();
        at = text.find(from, from_pos);
    }
    out.append(text.substr(from_pos));
    AssignUnits(out.data(), out.size());
    return 0;
}

void QvString::FormatArgs(const char16_t* format, const qv::QvFormatArg* args, std::size_t count) {
    // Formatting into a separate text keeps arguments that point into this string readable until
    // the end; a null format gives an empty text.
    std::u16string out;
    if (format != nullptr)
        qv::FormatAppend(out, format, args, count);
    AssignUnits(out.data(), out.size());
}

const char* QvString::ToUtf8() {
    if (m_pText == nullptr)
        return "";
    std::string bytes;
    qv::AppendUtf16AsUtf8(bytes, m_pText, static_cast<std::size_t>(GetLength()));
    ReleaseUtf8();
    auto* block = static_cast<char*>(std::malloc(sizeof(std::int32_t) + bytes.size() + 1));
    if (block == nullptr)
        throw std::bad_alloc();
    // The count goes in front of the bytes, so GetUtf8Length need not scan and zeros inside the
    // text do not cut it short.
    const auto count = static_cast<std::int32_t>(bytes.size());
    std::memcpy(block, &count, sizeof count);
    std::memcpy(block + sizeof count, bytes.c_str(), bytes.size() + 1);
    Head()->utf8 = block;
    return block + sizeof count;
}

int QvString::GetUtf8Length() const {
    // Nothing is converted here: the result is 0 until ToUtf8 has run since the last change of the
    // text.
    if (m_pText == nullptr || Head()->utf8 == nullptr)
        return 0;
    std::int32_t count = 0;
    std::memcpy(&count, Head()->utf8, sizeof count);
    return count;
}

std::string QvString::ToUtf8String() const {
    return qv::Utf16ToUtf8(View());
}

void QvString::MakeRandom() {
    static constexpr char16_t kAlphabet[] =
        u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    Empty();
    // The remainder of 62 covers the 10 digits and 52 letters and leaves out the array's
    // terminating zero.
    for (int i = 0; i < 16; ++i)
        AppendChar(kAlphabet[std::rand() % 62]);
}
