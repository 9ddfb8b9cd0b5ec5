#pragma once
// Holds a stand-in or real analysis back at chosen pictures, so that a test
// can act while a picture waits for the worker: the job calls Pass with the
// picture's name, which records it as begun and waits while the test holds
// that name.
#include <QString>
#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

namespace orlenta::test {

class NameGate {
public:
    void Hold(const QString& name) {
        std::lock_guard lock(mutex_);
        held_.insert(name);
    }
    void Release(const QString& name) {
        std::lock_guard lock(mutex_);
        held_.erase(name);
        changed_.notify_all();
    }
    void ReleaseAll() {
        std::lock_guard lock(mutex_);
        held_.clear();
        changed_.notify_all();
    }
    // True once the job has begun picture Name (it may be held there).
    bool Began(const QString& name) const {
        std::lock_guard lock(mutex_);
        for (const QString& begun : begun_)
            if (begun == name) return true;
        return false;
    }
    // The names in the order the job began them.
    std::vector<QString> Order() const {
        std::lock_guard lock(mutex_);
        return begun_;
    }
    void Pass(const QString& name) {
        std::unique_lock lock(mutex_);
        begun_.push_back(name);
        changed_.wait(lock, [&] { return !held_.contains(name); });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::set<QString> held_;
    std::vector<QString> begun_;
};

}  // namespace orlenta::test
