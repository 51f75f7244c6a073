// Every kind of document view the program has.
#pragma once

namespace orvane {

class ViewRegistry;

// Registers each kind of view once: its name, settings section, abilities and factory.
void RegisterViewKinds(ViewRegistry& registry);

}  // namespace orvane
