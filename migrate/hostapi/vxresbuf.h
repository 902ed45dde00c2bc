// Result buffers of the host's plug-in interface: linked items carrying a result type or an extended data
// group code and a value; the status codes and result types of host calls.
#pragma once

#include <cstdint>

// Status codes of host calls.
constexpr int VXRTNORM = 5100;  // normal
constexpr int VXRTNONE = 5000;  // no input (Enter)
constexpr int VXRTERROR = -5001;
constexpr int VXRTCAN = -5002;  // cancelled
// What a Morlang function handler returns.
constexpr int VXRSRSLT = 1;  // result delivered
constexpr int VXRSERR = 3;   // error

// Result types.
constexpr short VXRTREAL = 5001;
constexpr short VXRTPOINT = 5002;
constexpr short VXRTSHORT = 5003;
constexpr short VXRTANG = 5004;
constexpr short VXRTSTR = 5005;
constexpr short VXRTLONG = 5010;
constexpr short VXRTLB = 5016;  // list begins
constexpr short VXRTLE = 5017;  // list ends
constexpr short VXRTNIL = 5019;
constexpr short VXRTT = 5021;

// Extended data group codes.
constexpr short VXDXF_XDSTRING = 1000;
constexpr short VXDXF_XDAPPNAME = 1001;
constexpr short VXDXF_XDCONTROL = 1002;
constexpr short VXDXF_XDLAYER = 1003;
constexpr short VXDXF_XDBINARY = 1004;
constexpr short VXDXF_XDHANDLE = 1005;
constexpr short VXDXF_XDPOINT = 1010;
constexpr short VXDXF_XDREAL = 1040;
constexpr short VXDXF_XDDIST = 1041;
constexpr short VXDXF_XDSCALE = 1042;
constexpr short VXDXF_XDINT16 = 1070;
constexpr short VXDXF_XDINT32 = 1071;

union VxResVal {
    double rreal;
    double rpoint[3];
    short rint;
    char* rstring;  // strings, application names, handle texts; allocated with malloc
    std::int32_t rlong;
    struct {
        std::int32_t clen;
        char* buf;
    } rbinary;  // 1004
};

struct VxResBuf {
    VxResBuf* rbnext;
    short restype;
    VxResVal resval;
};

/// A new zeroed item of the given type or group code, or null when out of memory.
VxResBuf* vxutNewRb(int type);
/// Releases a chain of items, with the strings and binary chunks they own. Null is allowed.
int vxutRelRb(VxResBuf* rb);
/// Frees memory the host handed over (a string of vxedGetVar, for example).
void vexa_free(void* p);
