// An incomplete zlib: compress and uncompress only, no compress2. A binding
// must refuse it; the functions only answer Z_STREAM_ERROR.
extern "C" int compress(unsigned char*, unsigned long*, const unsigned char*, unsigned long) { return -2; }
extern "C" int uncompress(unsigned char*, unsigned long*, const unsigned char*, unsigned long) { return -2; }
