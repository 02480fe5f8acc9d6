#include "server/ServiceMetrics.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string Number(double value) {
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

void ServiceMetrics::CountRequest(const std::string& script, int status, int code, double seconds) {
    size_t bucket = static_cast<size_t>(
        std::lower_bound(kBuckets.begin(), kBuckets.end(), seconds) - kBuckets.begin());
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_[{script, status}];
    Latency& latency = latency_[script];
    ++latency.buckets[bucket];
    ++latency.count;
    latency.sum += seconds;
    if (code >= 0) ++replyCodes_[code];
}

void ServiceMetrics::CountStoreError() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++storeErrors_;
}

void ServiceMetrics::CountRefusal(const char* limit) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++refusals_[limit];
}

void ServiceMetrics::SetConnectionsOpen(std::function<size_t()> connectionsOpen) {
    std::lock_guard<std::mutex> lock(mutex_);
    connectionsOpen_ = std::move(connectionsOpen);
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
        const std::string script = Label("script", entry.first);
        uint64_t cumulative = 0;
        for (size_t i = 0; i <= kBuckets.size(); ++i) {
            cumulative += entry.second.buckets[i];
            std::string bound = i < kBuckets.size() ? Number(kBuckets[i]) : "+Inf";
            Sample(out, "tesvo_request_duration_seconds_bucket", script + "," + Label("le", bound),
                   std::to_string(cumulative));
        }
        Sample(out, "tesvo_request_duration_seconds_sum", script, Number(entry.second.sum));
        Sample(out, "tesvo_request_duration_seconds_count", script,
               std::to_string(entry.second.count));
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
    Header(out, "tesvo_connections_open", "gauge", "Client connections open now.");
    Sample(out, "tesvo_connections_open", std::string(),
           std::to_string(connectionsOpen_ ? connectionsOpen_() : size_t{0}));
    return out;
}
