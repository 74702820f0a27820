// Keeps each library non-empty while its folders are still filling up.
namespace { [[maybe_unused]] int system_anchor = 0; }
