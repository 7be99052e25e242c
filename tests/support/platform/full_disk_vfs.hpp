/*
 * Puts a thin layer between SQLite and its default VFS that can refuse growth on demand. Open
 * places the real file object right behind a small wrapper in the buffer SQLite allocates, and
 * gives the wrapper a method table whose entries forward to the real file. Write and ShmMap
 * consult the full flag first, reaching the instance through a static pointer. Install it before
 * opening a database and close every connection before it is destroyed, because open files point
 * into its method table.
 */
#pragma once
// A stand-in for a full disk under SQLite: while installed it is the default VFS and forwards to the
// previous one; while SetFull(true), every write that would grow a file fails with SQLITE_FULL and a
// shared-memory region that does not exist yet cannot be created (SQLITE_IOERR_SHMSIZE), as on a real full
// disk. Writes within a file's current size still succeed. One instance at a time; main thread.
#include <sqlite3.h>

namespace tessaline::testing {

class FullDiskVfs {
public:
    FullDiskVfs() {
        _base = sqlite3_vfs_find(nullptr);
        // Copying the struct keeps the base's other functions and its pAppData, so only xOpen
        // needs replacing.
        _vfs = *_base;
        _vfs.zName = "tessaline-full-disk";
        // SQLite allocates this many bytes per file, enough for the wrapper and the real object
        // behind it. On a 64-bit build the wrapper is 16 bytes, so a base size of 120 gives 136.
        _vfs.szOsFile = static_cast<int>(sizeof(File)) + _base->szOsFile;
        _vfs.xOpen = &Open;
        _vfs.pNext = nullptr;
        // Set before registration, since Open finds the instance through it.
        Self() = this;
        sqlite3_vfs_register(&_vfs, 1);
    }
    ~FullDiskVfs() {
        // The base was never unregistered, so SQLite falls back to it for later opens.
        sqlite3_vfs_unregister(&_vfs);
        Self() = nullptr;
    }
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    // Takes effect at once for files already open, as the flag is read on each call.
    void SetFull(bool full) { _full = full; }
    // Writes refused since the last call.
    int TakeRefusedWrites() {
        // Refused shared-memory regions are counted here as well as file writes.
        int n = _refused;
        _refused = 0;
        return n;
    }

private:
    // The base member must stay first: SQLite passes a sqlite3_file pointer that is cast back to
    // this type.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    // File callbacks receive only the file pointer, so the instance has to be reachable
    // statically.
    static FullDiskVfs*& Self() {
        static FullDiskVfs* self = nullptr;
        return self;
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = Self();
        auto* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->base.pMethods = nullptr;
        int rc = self->_base->xOpen(self->_base, name, f->real, flags, outFlags);
        // Tests the real file's methods, not rc: SQLite calls xClose even after a failed open if
        // pMethods is set, and the real file must then get that close.
        if (f->real->pMethods) {
            // The copy keeps iVersion, which tells SQLite which of the later slots exist. Forwards
            // look up the real methods through the file they are given, so the table holds no
            // per-file state.
            self->_methods = *f->real->pMethods;
            self->_methods.xClose = &Close;
            self->_methods.xRead = [](sqlite3_file* p, void* b, int n, sqlite3_int64 o) {
                return Real(p)->pMethods->xRead(Real(p), b, n, o);
            };
            self->_methods.xWrite = &Write;
            self->_methods.xTruncate = [](sqlite3_file* p, sqlite3_int64 size) {
                return Real(p)->pMethods->xTruncate(Real(p), size);
            };
            self->_methods.xSync = [](sqlite3_file* p, int flags) { return Real(p)->pMethods->xSync(Real(p), flags); };
            self->_methods.xFileSize = [](sqlite3_file* p, sqlite3_int64* size) {
                return Real(p)->pMethods->xFileSize(Real(p), size);
            };
            self->_methods.xLock = [](sqlite3_file* p, int l) { return Real(p)->pMethods->xLock(Real(p), l); };
            self->_methods.xUnlock = [](sqlite3_file* p, int l) { return Real(p)->pMethods->xUnlock(Real(p), l); };
            self->_methods.xCheckReservedLock = [](sqlite3_file* p, int* out) {
                return Real(p)->pMethods->xCheckReservedLock(Real(p), out);
            };
            self->_methods.xFileControl = [](sqlite3_file* p, int op, void* arg) {
                return Real(p)->pMethods->xFileControl(Real(p), op, arg);
            };
            self->_methods.xSectorSize = [](sqlite3_file* p) { return Real(p)->pMethods->xSectorSize(Real(p)); };
            self->_methods.xDeviceCharacteristics = [](sqlite3_file* p) {
                return Real(p)->pMethods->xDeviceCharacteristics(Real(p));
            };
            // The shared-memory slots exist from version 2 and the fetch slots from version 3; an
            // older table is left without them.
            if (self->_methods.iVersion >= 2) {
                self->_methods.xShmMap = &ShmMap;
                self->_methods.xShmLock = [](sqlite3_file* p, int o, int n, int fl) {
                    return Real(p)->pMethods->xShmLock(Real(p), o, n, fl);
                };
                self->_methods.xShmBarrier = [](sqlite3_file* p) { Real(p)->pMethods->xShmBarrier(Real(p)); };
                self->_methods.xShmUnmap = [](sqlite3_file* p, int del) {
                    return Real(p)->pMethods->xShmUnmap(Real(p), del);
                };
            }
            if (self->_methods.iVersion >= 3) {
                self->_methods.xFetch = [](sqlite3_file* p, sqlite3_int64 o, int n, void** pp) {
                    return Real(p)->pMethods->xFetch(Real(p), o, n, pp);
                };
                self->_methods.xUnfetch = [](sqlite3_file* p, sqlite3_int64 o, void* m) {
                    return Real(p)->pMethods->xUnfetch(Real(p), o, m);
                };
            }
            f->base.pMethods = &self->_methods;
        }
        return rc;
    }

    static int Close(sqlite3_file* p) {
        int rc = Real(p)->pMethods->xClose(Real(p));
        p->pMethods = nullptr;
        return rc;
    }

    static int Write(sqlite3_file* p, const void* b, int n, sqlite3_int64 offset) {
        auto* self = Self();
        if (self->_full) {
            sqlite3_int64 size = 0;
            Real(p)->pMethods->xFileSize(Real(p), &size);
            // With a 4096-byte file, 4096 bytes at offset 0 end at 4096 and pass, while the same
            // write at offset 4096 would end at 8192 and is refused. A write that straddles the
            // end is refused whole, with nothing written.
            if (offset + n > size) {
                ++self->_refused;
                return SQLITE_FULL;
            }
        }
        return Real(p)->pMethods->xWrite(Real(p), b, n, offset);
    }

    static int ShmMap(sqlite3_file* p, int region, int size, int extend, void volatile** out) {
        auto* self = Self();
        // With extend forced to 0, the base maps a region that already exists but does not create
        // one, reporting success with a null pointer instead.
        int rc = Real(p)->pMethods->xShmMap(Real(p), region, size, self->_full ? 0 : extend, out);
        // That null becomes an error only if SQLite asked to extend; otherwise it is the normal
        // answer for an absent region and passes through.
        if (rc == SQLITE_OK && self->_full && extend && *out == nullptr) {
            ++self->_refused;
            return SQLITE_IOERR_SHMSIZE;
        }
        return rc;
    }

    sqlite3_vfs* _base = nullptr;
    sqlite3_vfs _vfs{};
    sqlite3_io_methods _methods{};
    bool _full = false;
    int _refused = 0;
};

}  // namespace tessaline::testing
