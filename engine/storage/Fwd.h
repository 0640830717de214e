#pragma once

namespace Engine {
class Preferences;
class SecureKeyStore;
class Storage;
} // namespace Engine
