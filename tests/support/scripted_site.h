#pragma once
// A small directory on 127.0.0.1 whose answers a test scripts: plain
// companies of the demo directory, 20 listings a result page and an empty
// page past the last, each company's page; a misbehaviour may answer any
// request with an HTTP status of its own instead, and may change while the
// site runs.

#include <httplib.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/text.h"
#include "demo/company_page.h"
#include "demo/directory.h"
#include "demo/rough_edges.h"
#include "demo/search_page.h"
#include "tests/support/local_http_server.h"

namespace lodexa::testing {

class ScriptedSite {
public:
    // A request as the misbehaviour sees it: its result page number or the
    // listing (from 0) whose company page it asks for, the other -1, and how
    // often this page was asked for before.
    struct Asked {
        int page = -1;
        int listing = -1;
        int before = 0;
    };
    // The HTTP status to answer with instead of the page; 0 for the page.
    using Misbehaviour = std::function<int(const Asked& asked)>;

    explicit ScriptedSite(int companies, Misbehaviour misbehave = {})
        : directory_(2 * companies + 100),
          misbehave_(std::move(misbehave)),
          server_([this](httplib::Server& routes) {
              routes.Get("/search/index.php",
                         [this](const httplib::Request& request, httplib::Response& response) {
                             const int page = std::stoi(request.get_param_value("p"));
                             if (Misbehaved({.page = page}, "p=" + std::to_string(page), response))
                                 return;
                             AnswerSearch(request, page, response);
                         });
              routes.Get(R"(/company/(\d+)\.html)",
                         [this](const httplib::Request& request, httplib::Response& response) {
                             const int id = std::stoi(request.matches[1]);
                             const auto listing = std::find(ids_.begin(), ids_.end(), id);
                             const int number = static_cast<int>(listing - ids_.begin());
                             if (Misbehaved({.listing = number}, request.path, response)) return;
                             std::string page = demo::RenderCompanyPage(*directory_.Find(id), {});
                             if (WithoutCompany(number))
                                 page.erase(page.find("<div class=\"mp4\">"), 5);
                             response.set_content(page, "text/html; charset=utf-8");
                         });
          }) {
        for (int id = 1; static_cast<int>(ids_.size()) < companies && directory_.Find(id); ++id) {
            if (!demo::IsPageMissing(id) && !demo::HasLineFeed(id) && !demo::IsListedTwice(id) &&
                !demo::IsUpperCaseTwin(id) && !demo::HasShortTitle(id))
                ids_.push_back(id);
        }
    }

    Text Host() const { return "127.0.0.1:" + std::to_string(server_.Port()); }
    int ResultPages() const { return static_cast<int>((ids_.size() + kPerPage - 1) / kPerPage); }
    // The company of the listing `listing`, from 0, and its page's path.
    const demo::Company& CompanyOf(int listing) const { return *directory_.Find(ids_.at(listing)); }
    std::string PathOf(int listing) const {
        return "/company/" + std::to_string(ids_.at(listing)) + ".html";
    }

    void Misbehave(Misbehaviour misbehave) {
        std::lock_guard lock(mutex_);
        misbehave_ = std::move(misbehave);
    }
    // The page of listing `listing` arrives without its company block.
    void ServeWithoutCompany(int listing) {
        std::lock_guard lock(mutex_);
        withoutCompany_.push_back(listing);
    }
    // Every request in order of arrival: a company page's path, a result page as "p=N".
    std::vector<std::string> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int TimesAsked(const std::string& request) const {
        const std::vector<std::string> requests = Requests();
        return static_cast<int>(std::count(requests.begin(), requests.end(), request));
    }

private:
    static constexpr std::size_t kPerPage = 20;

    bool WithoutCompany(int listing) const {
        std::lock_guard lock(mutex_);
        return std::find(withoutCompany_.begin(), withoutCompany_.end(), listing) !=
               withoutCompany_.end();
    }

    bool Misbehaved(Asked asked, const std::string& request, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        asked.before = static_cast<int>(std::count(requests_.begin(), requests_.end(), request));
        requests_.push_back(request);
        const int status = misbehave_ ? misbehave_(asked) : 0;
        if (status == 0) return false;
        response.status = status;
        response.set_content("refused", "text/plain");
        return true;
    }

    void AnswerSearch(const httplib::Request& request, int page, httplib::Response& response) {
        const std::string host = request.get_header_value("Host");
        const std::string keyword = request.get_param_value("terms");
        demo::SearchPageContent content;
        content.host = host;
        content.keyword = keyword;
        content.page = page;
        content.total = ids_.size();
        for (std::size_t i = (page - 1) * kPerPage;
             page > 0 && i < ids_.size() && i < page * kPerPage; ++i)
            content.listings.push_back(directory_.Find(ids_[i]));
        response.set_content(demo::RenderSearchPage(content), "text/html; charset=utf-8");
    }

    const demo::Directory directory_;
    std::vector<int> ids_;
    mutable std::mutex mutex_;
    Misbehaviour misbehave_;
    std::vector<std::string> requests_;
    std::vector<int> withoutCompany_;
    LocalHttpServer server_;
};

}  // namespace lodexa::testing
