// Scoped HDF5 identifiers and the switch that keeps the HDF5 library's own error printing off.
#pragma once

#include <hdf5.h>

namespace orvane {

// The library's own error printing is off: its failures become the services' messages.
// Set before every use, since other code may switch it back on.
inline void SilenceHdf5Library() {
    H5Eset_auto(H5E_DEFAULT, nullptr, nullptr);
}

// Closes one HDF5 identifier when it goes out of scope; a negative identifier (a failed
// call) is not closed.
class H5Handle {
public:
    H5Handle(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
    ~H5Handle() {
        if (id_ >= 0) close_(id_);
    }
    H5Handle(const H5Handle&) = delete;
    H5Handle& operator=(const H5Handle&) = delete;
    hid_t get() const { return id_; }
    bool ok() const { return id_ >= 0; }

private:
    hid_t id_;
    herr_t (*close_)(hid_t);
};

}  // namespace orvane
