#pragma once

#include <atomic>
#include <cstddef>

namespace Engine {

// What the holders of one kind of thing may hold together (the samples a bundle's clips hold
// decoded, the bytes of its decoded pictures): each takes its share while it holds it and gives
// it back when it lets go. Shares may be taken and given on any thread.
class Budget {
public:
    explicit Budget(std::size_t limit) : _limit(limit) {}
    Budget(const Budget&) = delete;
    Budget& operator=(const Budget&) = delete;

    std::size_t Limit() const { return _limit; }
    std::size_t Held() const { return _held.load(); }
    std::size_t Left() const
    {
        const std::size_t held = Held();
        return held < _limit ? _limit - held : 0;
    }
    // Takes `amount` where it fits in what is left; false (nothing taken) where it does not.
    bool Take(std::size_t amount)
    {
        std::size_t held = _held.load();
        do {
            if (held > _limit || amount > _limit - held) return false;
        } while (!_held.compare_exchange_weak(held, held + amount));
        return true;
    }
    void Give(std::size_t amount) { _held -= amount; }

private:
    const std::size_t _limit;
    std::atomic<std::size_t> _held{0};
};

} // namespace Engine
