// Callbacks an object hands out (to the main queue, to a client's answer) that must do nothing
// once the object is gone. The object keeps a LifeToken as its last member, so the token goes
// first when the object is destroyed, and wraps each such callback in guard().
#pragma once
#include <memory>
#include <utility>

namespace lb {

class LifeToken {
public:
    LifeToken() = default;
    LifeToken(const LifeToken&) = delete;
    LifeToken& operator=(const LifeToken&) = delete;

    // `fn`, called with whatever its caller passes, while the token's owner lives; nothing after.
    template <class Fn>
    auto guard(Fn fn) const {
        return [alive = std::weak_ptr<const char>(alive_), fn = std::move(fn)](auto&&... args) mutable {
            if (!alive.expired()) fn(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<const char> alive_ = std::make_shared<const char>(0);
};

}  // namespace lb
