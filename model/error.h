#pragma once

// The one way core code reports a failure: a function that can fail returns Result<T>, which
// holds either its value or an Error. The integer codes of the conversion layer exist only at
// its Mcl* interface, made from the Error's kind.

#include <QString>
#include <optional>
#include <utility>
#include <variant>

namespace lumivex {

struct Error {
    enum class Kind {
        Read,     // an input file cannot be opened or read
        Write,    // an output file or folder cannot be written
        Format,   // an input was read but is not what it should be (damaged, wrong type)
        Picture,  // a picture of the conversion cannot be read or drawn
        Audio,    // a song cannot be read or decoded
        Codec,    // an encoder or muxer is missing or failed
        Memory,   // an allocation failed
        Argument, // the caller asked for something impossible
    };

    Kind kind = Kind::Read;
    QString path;   // the file concerned; empty when none
    QString detail; // the whole text: shown to the user as it stands, or logged
};

template <typename T> class [[nodiscard]] Result {
  public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { return std::get<1>(v_); }
    // The error's text; empty on success.
    QString detail() const { return ok() ? QString() : error().detail; }

  private:
    std::variant<T, Error> v_;
};

template <> class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return error_.value(); }
    QString detail() const { return error_ ? error_->detail : QString(); }

  private:
    std::optional<Error> error_;
};

} // namespace lumivex
