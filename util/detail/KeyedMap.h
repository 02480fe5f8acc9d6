// KeyedMap<Key>: the shared body of xnMap and xnMap64, an ordered map from a key to an
// untyped pointer behind its own lock. Every operation but Count() takes the lock. The map
// never owns the values unless ClearAndRelease is called. A handle that may be null goes
// through the static forms (xnMap::Find(handle, key)): through a null one each does nothing
// and returns 0, null or false. A member call needs a live handle: through a null pointer it
// has no meaning in C++ (the undefined-behaviour sanitizer reports it where it is made),
// though the members still do nothing then.
#pragma once

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>

#include "util/detail/NullHandle.h"
#include "util/xnCritical.h"

namespace tesvo::util::detail {

template <typename Key>
class KeyedMap {
public:
    // Adds the pair when the key is new; an existing key keeps its value and gives false.
    [[nodiscard]] bool Insert(Key key, void* p) {
        if (tesvo::util::IsNullHandle(this)) return false;
        lock.Enter();
        const bool added = entries.emplace(key, p).second;
        Recount();
        lock.Leave();
        return added;
    }

    // The value, or null.
    void* Find(Key key) {
        if (tesvo::util::IsNullHandle(this)) return nullptr;
        lock.Enter();
        auto found = entries.find(key);
        void* p = found == entries.end() ? nullptr : found->second;
        lock.Leave();
        return p;
    }

    // Removes the key and returns its value, or null when absent.
    void* Delete(Key key) {
        if (tesvo::util::IsNullHandle(this)) return nullptr;
        lock.Enter();
        void* p = nullptr;
        auto found = entries.find(key);
        if (found != entries.end()) {
            p = found->second;
            entries.erase(found);
            Recount();
        }
        lock.Leave();
        return p;
    }

    // Does not lock.
    int Count() const {
        return tesvo::util::IsNullHandle(this) ? 0 : count.load(std::memory_order_acquire);
    }

    void Clear() {
        if (tesvo::util::IsNullHandle(this)) return;
        lock.Enter();
        entries.clear();
        Recount();
        lock.Leave();
    }

    // Releases every non-null value (free() when useFree, else operator delete), then clears.
    void ClearAndRelease(bool useFree) {
        if (tesvo::util::IsNullHandle(this)) return;
        lock.Enter();
        for (auto& entry : entries) {
            if (!entry.second) continue;
            if (useFree) {
                std::free(entry.second);
            } else {
                ::operator delete(entry.second);
            }
        }
        entries.clear();
        Recount();
        lock.Leave();
    }

    // Brackets a walk of GetMap(); both arguments are ignored. Not recursive: call no other
    // operation of this map (but Count) before Unlock.
    int Lock(const char* = nullptr, int = 0) {
        if (tesvo::util::IsNullHandle(this)) return 0;
        lock.Enter();
        return 1;
    }
    void Unlock() {
        if (tesvo::util::IsNullHandle(this)) return;
        Recount();
        lock.Leave();
    }
    // Null through a null handle.
    std::map<Key, void*>* GetMap() { return tesvo::util::IsNullHandle(this) ? nullptr : &entries; }

    // The operations through a handle that may be null.
    [[nodiscard]] static bool Insert(KeyedMap* m, Key key, void* p) {
        return m ? m->Insert(key, p) : false;
    }
    static void* Find(KeyedMap* m, Key key) { return m ? m->Find(key) : nullptr; }
    static void* Delete(KeyedMap* m, Key key) { return m ? m->Delete(key) : nullptr; }
    static int Count(const KeyedMap* m) { return m ? m->Count() : 0; }
    static void Clear(KeyedMap* m) {
        if (m) m->Clear();
    }
    static void ClearAndRelease(KeyedMap* m, bool useFree) {
        if (m) m->ClearAndRelease(useFree);
    }
    static int Lock(KeyedMap* m) { return m ? m->Lock() : 0; }
    static void Unlock(KeyedMap* m) {
        if (m) m->Unlock();
    }
    static std::map<Key, void*>* GetMap(KeyedMap* m) { return m ? m->GetMap() : nullptr; }

protected:
    KeyedMap() = default;
    ~KeyedMap() = default;

    template <typename Handle>
    static Handle* CreateHandle() {
        void* memory = std::malloc(sizeof(Handle));
        return memory ? new (memory) Handle : nullptr;
    }
    template <typename Handle>
    static void FreeHandle(Handle* handle) {
        if (tesvo::util::IsNullHandle(handle)) return;
        handle->~Handle();
        std::free(handle);
    }

private:
    void Recount() { count.store(static_cast<int>(entries.size()), std::memory_order_release); }

    std::map<Key, void*> entries;
    std::atomic<int> count{0};
    xnCritical lock;
};

}  // namespace tesvo::util::detail
