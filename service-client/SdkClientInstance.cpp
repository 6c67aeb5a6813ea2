#include "service-client/SdkClient.h"

// Constructed when the library is loaded, before any class object can be asked for.
CSdkClient SdkClient;
