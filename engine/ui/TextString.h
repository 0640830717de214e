#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {

// A label's characters, read as a std::string, with a stamp that every change of them renews
// (the same characters given again change nothing):
// what is worked out from the characters (a measurement) is kept while the stamp stays, so
// that a long text is not gone through again each frame. Stamps are never given twice, so two
// texts with one stamp hold the same characters (a copy keeps its original's stamp).
class TextString {
public:
    TextString() = default;
    TextString(std::string text) : _text(std::move(text)), _stamp(NewStamp()) {}
    TextString(const char* text) : _text(text), _stamp(NewStamp()) {}
    TextString(std::string_view text) : _text(text), _stamp(NewStamp()) {}
    TextString(const TextString&) = default;
    TextString(TextString&& other) noexcept : _text(std::move(other._text)), _stamp(other._stamp) { other.clear(); }
    ~TextString() = default;

    TextString& operator=(const TextString& other)
    {
        if (this != &other) {
            _text = other._text;
            _stamp = other._stamp;
        }
        return *this;
    }
    TextString& operator=(TextString&& other) noexcept
    {
        if (this != &other) {
            _text = std::move(other._text);
            _stamp = other._stamp;
            other.clear();
        }
        return *this;
    }
    // The same characters again are no change: the stamp, and what was worked out, stay.
    TextString& operator=(std::string text)
    {
        if (!Holds(text)) {
            _text = std::move(text);
            Renew();
        }
        return *this;
    }
    TextString& operator=(const char* text) { return *this = std::string_view(text); }
    TextString& operator=(std::string_view text)
    {
        if (!Holds(text)) {
            _text.assign(text);
            Renew();
        }
        return *this;
    }
    TextString& operator+=(std::string_view more)
    {
        _text += more;
        Renew();
        return *this;
    }
    TextString& operator+=(char c)
    {
        _text += c;
        Renew();
        return *this;
    }
    void clear()
    {
        _text.clear();
        Renew();
    }

    operator const std::string&() const noexcept { return _text; }
    operator std::string_view() const noexcept { return _text; }
    const std::string& str() const noexcept { return _text; }
    std::string_view view() const noexcept { return _text; }
    // Renewed by every change of the characters.
    std::uint64_t Stamp() const noexcept { return _stamp; }

    bool empty() const noexcept { return _text.empty(); }
    std::size_t size() const noexcept { return _text.size(); }
    std::size_t length() const noexcept { return _text.size(); }
    const char* data() const noexcept { return _text.data(); }
    std::string::const_iterator begin() const noexcept { return _text.begin(); }
    std::string::const_iterator end() const noexcept { return _text.end(); }
    char operator[](std::size_t at) const { return _text[at]; }
    char front() const { return _text.front(); }
    char back() const { return _text.back(); }
    std::size_t find(std::string_view what, std::size_t from = 0) const noexcept { return _text.find(what, from); }
    std::size_t find(char what, std::size_t from = 0) const noexcept { return _text.find(what, from); }
    std::size_t rfind(std::string_view what, std::size_t from = std::string::npos) const noexcept
    {
        return _text.rfind(what, from);
    }
    std::string substr(std::size_t from = 0, std::size_t count = std::string::npos) const
    {
        return _text.substr(from, count);
    }
    bool starts_with(std::string_view prefix) const noexcept { return _text.starts_with(prefix); }
    bool ends_with(std::string_view suffix) const noexcept { return _text.ends_with(suffix); }

    friend bool operator==(const TextString& a, const TextString& b) { return a._text == b._text; }
    friend bool operator==(const TextString& a, std::string_view b) { return a._text == b; }
    friend bool operator==(const TextString& a, const char* b) { return a._text == b; }
    friend bool operator==(const TextString& a, const std::string& b) { return a._text == b; }
    friend std::string operator+(const TextString& a, std::string_view b) { return a._text + std::string(b); }
    friend std::string operator+(std::string_view a, const TextString& b) { return std::string(a) + b._text; }
    friend std::ostream& operator<<(std::ostream& out, const TextString& text) { return out << text._text; }

private:
    static std::uint64_t NewStamp()
    {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
    void Renew() { _stamp = NewStamp(); }
    // Whether the characters are `text`'s already.
    bool Holds(std::string_view text) const noexcept;

    std::string _text;
    // 0: the empty text made with no characters.
    std::uint64_t _stamp = 0;
};

// For fmt: a text formats as its characters.
inline std::string_view format_as(const TextString& text) { return text.view(); }

} // namespace Engine
