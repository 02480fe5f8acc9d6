/*
 * Counts the service's activity in memory and renders it as Prometheus text on request. The
 * counting calls add to maps and histograms under one mutex, apart from the pool gauges, which are
 * atomics changed without it. Exposition holds the same mutex while it writes each family as a
 * Header followed by its Sample lines. Latencies go in through Observe, one bucket per value, and
 * come out through Histogram, which adds the buckets up.
 */
#include "server/ServiceMetrics.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Number(double value) {
    // Seventeen significant digits bring any finite double back exactly, so 0.1 is written as
    // 0.10000000000000001. The longest result, such as -1.7976931348623157e+308, takes 24
    // characters and fits.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

void Header(std::string& out, const char* name, const char* type, const char* help) {
    out.append("# HELP ").append(name).append(" ").append(help).append("\n");
    out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

// name="value"; every value comes from a closed set of plain names, numbers and paths.
std::string Label(const char* name, const std::string& value) {
    // Nothing is escaped here: a quote, backslash or line break in the value would break the
    // sample line.
    std::string label(name);
    label.append("=\"").append(value).append("\"");
    return label;
}

void Sample(std::string& out, const char* name, const std::string& labels,
            const std::string& value) {
    out.append(name);
    if (!labels.empty()) out.append("{").append(labels).append("}");
    out.append(" ").append(value).append("\n");
}

}  // namespace

ServiceMetrics& ServiceMetrics::Shared() {
    static ServiceMetrics metrics;
    return metrics;
}

// Takes no lock itself, so callers must hold mutex_.
void ServiceMetrics::Observe(Latency& latency, double seconds) {
    // The first bound not below the value takes it, since a bucket's upper bound is inclusive:
    // 0.003 and 0.005 both land in index 3, while 12 passes every bound and lands in index 14, the
    // +Inf slot.
    size_t bucket = static_cast<size_t>(
        std::lower_bound(kBuckets.begin(), kBuckets.end(), seconds) - kBuckets.begin());
    ++latency.buckets[bucket];
    ++latency.count;
    latency.sum += seconds;
}

void ServiceMetrics::CountRequest(const std::string& script, int status, int code, double seconds) {
    // One lock covers all the updates, so a scrape never sees a request without its latency.
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_[{script, status}];
    Observe(latency_[script], seconds);
    if (code >= 0) ++replyCodes_[code];
}

// The arguments are changes, not totals, so each +1 needs its -1 later or the gauge stays off for
// good.
void ServiceMetrics::AdjustPool(int inUse, int waiting) {
    poolInUse_ += inUse;
    poolWaiting_ += waiting;
}

void ServiceMetrics::CountSync(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    Observe(syncs_, seconds);
}

void ServiceMetrics::CountStoreError() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++storeErrors_;
}

void ServiceMetrics::CountRefusal(const char* limit) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++refusals_[limit];
}

// The function runs inside Exposition with mutex_ held, so it must not call a method here that
// locks mutex_, and whatever it refers to must live as long as scrapes can happen.
void ServiceMetrics::SetConnectionsOpen(std::function<size_t()> connectionsOpen) {
    std::lock_guard<std::mutex> lock(mutex_);
    connectionsOpen_ = std::move(connectionsOpen);
}

void ServiceMetrics::Histogram(std::string& out, const std::string& name, const std::string& labels,
                               const Latency& latency) {
    const std::string separator = labels.empty() ? "" : ",";
    // Prometheus buckets include all the smaller ones: stored counts 2, 1, 0 are written as 2, 3,
    // 3. The loop runs one past kBuckets for +Inf, whose total equals latency.count.
    uint64_t cumulative = 0;
    for (size_t i = 0; i <= kBuckets.size(); ++i) {
        cumulative += latency.buckets[i];
        std::string bound = i < kBuckets.size() ? Number(kBuckets[i]) : "+Inf";
        Sample(out, (name + "_bucket").c_str(), labels + separator + Label("le", bound),
               std::to_string(cumulative));
    }
    Sample(out, (name + "_sum").c_str(), labels, Number(latency.sum));
    Sample(out, (name + "_count").c_str(), labels, std::to_string(latency.count));
}

std::string ServiceMetrics::Exposition() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    Header(out, "tesvo_requests_total", "counter", "Requests answered, by script and HTTP status.");
    for (const auto& entry : requests_) {
        Sample(out, "tesvo_requests_total",
               Label("script", entry.first.first) + "," +
                   Label("status", std::to_string(entry.first.second)),
               std::to_string(entry.second));
    }
    Header(out, "tesvo_request_duration_seconds", "histogram",
           "From a request read whole to its answer, by script.");
    for (const auto& entry : latency_) {
        Histogram(out, "tesvo_request_duration_seconds", Label("script", entry.first),
                  entry.second);
    }
    Header(out, "tesvo_reply_codes_total", "counter", "Replies by their \"code\" member.");
    for (const auto& entry : replyCodes_) {
        Sample(out, "tesvo_reply_codes_total", Label("code", std::to_string(entry.first)),
               std::to_string(entry.second));
    }
    Header(out, "tesvo_store_errors_total", "counter", "Failures of the database.");
    Sample(out, "tesvo_store_errors_total", std::string(), std::to_string(storeErrors_));
    Header(out, "tesvo_refusals_total", "counter", "Requests and connections refused, by limit.");
    for (const auto& entry : refusals_) {
        Sample(out, "tesvo_refusals_total", Label("limit", entry.first),
               std::to_string(entry.second));
    }
    Header(out, "tesvo_store_pool_in_use", "gauge", "Database connections lent out now.");
    Sample(out, "tesvo_store_pool_in_use", std::string(), std::to_string(poolInUse_.load()));
    Header(out, "tesvo_store_pool_waiting", "gauge", "Requests waiting for a database connection.");
    Sample(out, "tesvo_store_pool_waiting", std::string(), std::to_string(poolWaiting_.load()));
    Header(out, "tesvo_store_sync_duration_seconds", "histogram",
           "One sync of the store's log to disk, covering the commits made meanwhile.");
    Histogram(out, "tesvo_store_sync_duration_seconds", std::string(), syncs_);
    Header(out, "tesvo_connections_open", "gauge", "Client connections open now.");
    // Zero until SetConnectionsOpen has supplied a function.
    Sample(out, "tesvo_connections_open", std::string(),
           std::to_string(connectionsOpen_ ? connectionsOpen_() : size_t{0}));
    return out;
}
