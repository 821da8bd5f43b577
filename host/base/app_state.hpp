#pragma once

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace fiskora::host {

// Values kept by type for the life of the host; commands find them by type.
class AppState {
public:
    // Keeps the value; a second value of the same type replaces the first.
    template <class T> void manage(std::shared_ptr<T> value) {
        std::lock_guard lock(mutex_);
        values_[std::type_index(typeid(T))] = std::move(value);
    }

    template <class T> T* try_get() const {
        std::lock_guard lock(mutex_);
        auto it = values_.find(std::type_index(typeid(T)));
        return it == values_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

} // namespace fiskora::host
