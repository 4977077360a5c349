// The recorder's TCP client and the live recording window are built on the model; this library
// holds them once they exist.
namespace VrkLive {
int placeholder();
int placeholder() {
    return 0;
}
} // namespace VrkLive
