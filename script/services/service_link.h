#pragma once
// A narrow handler's one way up: the services record and the engine its
// calls are made on. The handler sees no field of the engine (it includes no
// engine header); it can only hand the engine back to a service.
#include "script/services/services.h"

namespace tavok {

struct EngineContext;

struct ServiceLink {
  const Services& services;
  EngineContext& engine;
};

}  // namespace tavok
