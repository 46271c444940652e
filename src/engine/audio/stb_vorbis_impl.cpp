// The one place stb_vorbis's decoder is compiled (Ogg sound files).
#include <stb/stb_vorbis.h>
