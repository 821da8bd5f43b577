#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace fiskora {

// The error side of a Result: one plain text, as failures cross every interface.
struct Error {
    std::string message;
};

// A value or an error text (g++ 12 has no std::expected).
template <class T> class Result {
public:
    Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : data_(std::in_place_index<1>, std::move(error.message)) {}

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(data_); }
    const T& value() const& { return std::get<0>(data_); }
    T&& value() && { return std::get<0>(std::move(data_)); }
    const std::string& error() const { return std::get<1>(data_); }

private:
    std::variant<T, std::string> data_;
};

// For operations that succeed with nothing to return.
struct Unit {};

} // namespace fiskora
