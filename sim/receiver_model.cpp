#include "receiver_model.h"
