/*
 * Passes the game's requests to the host activity and keeps the small state that comes back. Each
 * request looks its method up by name at the time of the call; if there is none, a payment counts
 * as failed, a cache query as false, and other requests do nothing. Results arrive through
 * bridge_state, and the game learns of them by asking GetPaymentState and the product getters.
 */
#include "bridge/ObjCalls.h"

#include <atomic>
#include <cstring>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/PlatformBridge.h"
#include "util/xnString.h"

const char* const kHostClassPath = "com/quorlane/tesvorika/tesvorika";

namespace {

// A JVM method descriptor: an int and a String go in, nothing comes back. The lookup takes name
// and descriptor together.
const char* const kSigIntText = "(ILjava/lang/String;)V";
const char* const kSigVoid = "()V";
const char* const kSigInt = "()I";

constexpr uint32_t kFirstShowDelayMs = 80000;
constexpr uint32_t kShowIntervalMs = 50000;

struct ProductSlot {
    char id[32];
    char price[32];
    char name[32];
};

// The host may report a payment from its own thread while the lobby polls each frame.
std::atomic<int> gPaymentState{ObjCalls::kPaymentNone};
ProductSlot gProduct = {"coins_200000", "hk$38.00", "200,000 Coins"};
uint32_t gNextShowTime = 0;
// The show pacing counts on the game clock's millisecond tick, cut to 32 bits like the
// platform's tick count (differences stay right across the wrap).
uint32_t TickMs() {
    return static_cast<uint32_t>(eng::GameClock().tickMs());
}

eng::PlatformMethod FindHostMethod(const char* name, const char* signature) {
    return eng::PlatformBridge::getInstance().find(kHostClassPath, name, signature);
}

// Calls a "()V" or "()I" host method when it exists; returns whether it was found.
bool CallHost(const char* name, const char* signature, int* result = nullptr) {
    eng::PlatformMethod method = FindHostMethod(name, signature);
    if (!method) return false;
    int value = method(eng::PlatformArgs{});
    // Written only when the method was found, so a caller sets its own default first, as
    // CB_HasCached does.
    if (result) *result = value;
    return true;
}

void StartPayment(int kind, const char* text) {
    eng::LogDebug("begin Call");
    eng::PlatformMethod method = FindHostMethod("onIAP_execPayment", kSigIntText);
    if (!method) {
        eng::Log("Not found");
        gPaymentState.store(ObjCalls::kPaymentFailed);
        return;
    }
    eng::LogDebug("Find");
    // Set before the call, so a result the host reports while the call is still running is not
    // overwritten by the running state.
    gPaymentState.store(ObjCalls::kPaymentRunning);
    method(eng::PlatformArgs{kind, text ? text : ""});
}

}  // namespace

void ObjCalls::BuyProductIdentifier(const char* productId) {
    StartPayment(0, productId);
}

void ObjCalls::ExecPayment(int kind, const char* text) {
    StartPayment(kind, text);
}

int ObjCalls::GetPaymentState() {
    return gPaymentState.load();
}

std::string& ObjCalls::GetPaymentLastError(std::string& out) {
    // No error text is kept, so the caller's string comes back empty whatever the payment state.
    out.clear();
    return out;
}

void ObjCalls::GetProducts() {
    CallHost("onGetProducts", kSigVoid);
}

int ObjCalls::GetProductsCount() {
    return 1;
}

int ObjCalls::GetProductIndex(const char* productId) {
    return productId && std::strcmp(productId, gProduct.id) == 0 ? 0 : -1;
}

bool ObjCalls::GetProduct(int index, char* outId, int& outValue) {
    if (index != 0) return false;
    xnStrcpy(outId, sizeof gProduct.id, gProduct.id);
    outValue = 0;
    return true;
}

bool ObjCalls::GetProductName(int index, char* outName, char* outPrice) {
    if (index != 0) return false;
    xnStrcpy(outName, sizeof gProduct.name, gProduct.name);
    xnStrcpy(outPrice, sizeof gProduct.price, gProduct.price);
    return true;
}

void ObjCalls::CB_Init() {
    CallHost("onCB_Init", kSigVoid);
    // With the tick at 5,000 the first show is due from 85,000. Until CB_Init runs, the due time
    // stays 0 and CB_Show does not wait.
    gNextShowTime = TickMs() + kFirstShowDelayMs;
}

void ObjCalls::CB_Show() {
    uint32_t now = TickMs();
    if (now < gNextShowTime) return;
    // Moved on before the host is called and whether or not it has the method. A show at 90,000
    // puts the next at 140,000 or later.
    gNextShowTime = now + kShowIntervalMs;
    CallHost("onCB_Show", kSigVoid);
}

void ObjCalls::CB_ShowMoreGame() {
    CallHost("onCB_ShowMoreGame", kSigVoid);
}

bool ObjCalls::CB_HasCached() {
    int result = 0;
    return CallHost("onCB_HasCache", kSigInt, &result) && result == 1;
}

void ObjCalls::onExitGame() {
    eng::LogDebug("begin Call");
    eng::PlatformMethod method = FindHostMethod("onExitGame", kSigVoid);
    if (!method) {
        eng::Log("Not found");
        return;
    }
    eng::LogDebug("Find");
    method(eng::PlatformArgs{});
}

namespace bridge_state {

void SetPaymentState(int state) {
    gPaymentState.store(state);
}

void SetProductSlot(const char* productId, const char* price, const char* name) {
    // A null text becomes an empty one, so it clears the field and does not keep the old value.
    xnStrcpy(gProduct.id, sizeof gProduct.id, productId ? productId : "");
    xnStrcpy(gProduct.price, sizeof gProduct.price, price ? price : "");
    xnStrcpy(gProduct.name, sizeof gProduct.name, name ? name : "");
}

void Reset() {
    gPaymentState.store(ObjCalls::kPaymentNone);
    // These repeat the initial values of gProduct, so the two places must be changed together.
    SetProductSlot("coins_200000", "hk$38.00", "200,000 Coins");
    gNextShowTime = 0;
}

}  // namespace bridge_state
