// The packed weighs built for AVX2 (this file alone is compiled for it); used only when the
// processor reports AVX2.
#include "drivers/vrx_soft/Packed.h"

namespace vrx {

#if VRX_PACKED
const WeighTable& Avx2Weighs() {
#if defined(__AVX2__)
  static const WeighTable Table = PackedTable<Avx2Ops>();
  return Table;
#else
  return Sse2Weighs();
#endif
}
#endif

}  // namespace vrx
