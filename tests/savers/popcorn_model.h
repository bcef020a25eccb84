// popcorn_model.h - the popcorn saver's animation worked out again from its
// rules, for the tests to hold the real program against: the start layout
// from the unseeded generator, the seed 23, the moves with one wall per tick
// and the collisions, and what each tick erases, tests, draws, copies to
// the screen and plays.
//
// It is written from the rules, not from the saver's code: plain ints, one
// function per rule, and every outcome a tick has recorded in a plain list.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace popcorn_model {

// The C run time's generator, written out again so the tests do not lean on
// the saver's own copy.
struct Generator {
    uint32_t state = 1;
    int Next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
};

struct Box {
    int left, top, right, bottom;
    bool operator==(const Box&) const = default;
    std::string Text() const {
        return "{" + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
               std::to_string(bottom) + "}";
    }
};

// One overlap test of a move: the moving sprite's box, the other's, and
// whether they share at least one pixel.
struct Test {
    Box a, b;
    bool hit;
};

struct TickRecord {
    std::vector<Box> erased;      // per flying sprite, its last drawn box
    std::vector<Test> tests;      // every overlap test, in order
    std::vector<Box> drawn;       // per flying sprite, its new box
    std::vector<Box> copied;      // per flying sprite: left, top, width, height
    int hits = 0;                 // collisions (each plays the sound once)
    bool touched = false;         // two boxes met edge to edge without overlap
    bool rightAndBottom = false;  // a sprite passed the right and the bottom edge at once
    bool rightWall = false;       // a sprite passed the right edge
    bool doubleHit = false;       // one move overlapped two or more sprites
};

constexpr int kCount = 10;
constexpr int kSize = 32;  // every picture is 32 x 32

class Model {
public:
    // `missing`: sprites without a picture; they take no part at all.
    Model(int width, int height, std::set<int> missing = {}) : w_(width), h_(height) {
        for (int i = 0; i < kCount; ++i) {
            Sprite& s = sprites_[i];
            s.vx = r_.Next() % 11 + 25;
            s.vy = r_.Next() % 11 + 25;
            s.x = r_.Next() % 601;
            s.y = r_.Next() % 301;
            s.flies = missing.count(i) == 0;
            s.shown = BoxOf(s);
            start_[i] = s.shown;
        }
        // Every bounce follows the sequence of seed 23.
        r_.state = 23;
    }

    // Where each sprite starts (all ten, flying or not).
    Box StartBox(int i) const { return start_[i]; }
    Box BoxAt(int i) const { return BoxOf(sprites_[i]); }
    bool Flies(int i) const { return sprites_[i].flies; }

    TickRecord Tick() {
        TickRecord t;
        for (int i = 0; i < kCount; ++i) {
            if (!sprites_[i].flies) continue;
            t.erased.push_back(sprites_[i].shown);
            Move(i, &t);
        }
        for (int i = 0; i < kCount; ++i)
            if (sprites_[i].flies) t.drawn.push_back(BoxOf(sprites_[i]));
        for (int i = 0; i < kCount; ++i) {
            Sprite& s = sprites_[i];
            if (!s.flies) continue;
            const Box now = BoxOf(s);
            const int left = std::min(now.left, s.shown.left), top = std::min(now.top, s.shown.top);
            const int right = std::max(now.right, s.shown.right), bottom = std::max(now.bottom, s.shown.bottom);
            t.copied.push_back({left, top, right - left + 1, bottom - top + 1});
            s.shown = now;
        }
        return t;
    }

private:
    struct Sprite {
        int x = 0, y = 0, vx = 0, vy = 0;
        bool flies = true;
        Box shown{};  // the box the screen shows
    };

    static Box BoxOf(const Sprite& s) { return {s.x, s.y, s.x + kSize, s.y + kSize}; }

    int Bounce(int v) {
        const int m = r_.Next() % 21 + 20;
        return v > 0 ? -m : m;
    }

    void Move(int i, TickRecord* t) {
        Sprite& s = sprites_[i];
        s.x += s.vx;
        s.y += s.vy;
        const bool right = s.x > w_ - kSize, bottom = s.y > h_ - kSize;
        if (right) t->rightWall = true;
        if (right && bottom) t->rightAndBottom = true;
        // One wall at most, in the order right, left, bottom, top.
        if (right) {
            s.vx = Bounce(s.vx);
            s.x = w_ - kSize;
            return;
        }
        if (s.x < 0) {
            s.vx = Bounce(s.vx);
            s.x = 0;
            return;
        }
        if (bottom) {
            s.vy = Bounce(s.vy);
            s.y = h_ - kSize;
            return;
        }
        if (s.y < 0) {
            s.vy = Bounce(s.vy);
            s.y = 0;
            return;
        }
        const Box a = BoxOf(s);
        int hits = 0;
        for (int j = 0; j < kCount; ++j) {
            if (j == i || !sprites_[j].flies) continue;
            const Box b = BoxOf(sprites_[j]);
            const bool apartX = a.right <= b.left || b.right <= a.left;
            const bool apartY = a.bottom <= b.top || b.bottom <= a.top;
            const bool hit = !apartX && !apartY;
            const bool meetX = a.right == b.left || b.right == a.left;
            const bool meetY = a.bottom == b.top || b.bottom == a.top;
            if ((meetX && (!apartY || meetY)) || (meetY && (!apartX || meetX))) t->touched = true;
            t->tests.push_back({a, b, hit});
            if (!hit) continue;
            s.x -= s.vx;
            s.y -= s.vy;
            s.vx = Bounce(s.vx);
            s.vy = Bounce(s.vy);
            ++t->hits;
            ++hits;
        }
        if (hits >= 2) t->doubleHit = true;
    }

    int w_, h_;
    Generator r_;
    std::array<Sprite, kCount> sprites_{};
    std::array<Box, kCount> start_{};
};

}  // namespace popcorn_model
