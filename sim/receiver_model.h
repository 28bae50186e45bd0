#pragma once
// A model of the IC-R7000 as seen over CI-V (to be filled in).

namespace chanbox::sim {

class ReceiverModel {};

}  // namespace chanbox::sim
