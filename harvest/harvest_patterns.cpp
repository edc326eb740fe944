/*
 * Supplies the two regular-expression patterns the harvest matches pages against. Each is
 * converted to GBK, so it compares with the page in the site's encoding.
 */
#include "harvest/harvest_patterns.h"

#include "platform/gbk.h"

namespace lodexa {

const Text& SearchResultPattern() {
    // A function-local static is initialised once, on the first call, so the GBK conversion runs
    // only then.
    static const Text pattern =
        Gbk(uR"re(sup-name"><a href="(.*?)" target="_blank" title="(.*?)")re");
    return pattern;
}

const Text& CompanyPagePattern() {
    static const Text pattern = Gbk(
        uR"re(<div class="mp4"><b>(.*?)</b><br><br><span class="mtext">(.*?)</span><br><br></div>[\s]*?<div class="mp5">[\s]*?<ul><li class="mp6">电话：</li><li class="mp7">(.*?)</li></ul>[\s]*?<ul><li class="mp6">手机：</li><li class="mp7">(.*?)</li></ul>[\s]*?<ul><li class="mp6">传真：</li><li class="mp7">(.*?)</li></ul>[\s]*?<ul><li class="mp6">邮件：</li><li class="mp7"><a href="mailto:(.*?)subject=%C0%B4%D7%D4%C9%FA%D2%E2%B1%A6%D3%C3%BB%A7%B5%C4%D1%AF%C5%CC" class="orange" target=_blank>(.*?)</a></li></ul>[\s]*?<ul><li class="mp6">地址：</li><li class="mp7">(.*?)</li></ul>[\s]*?)re");
    return pattern;
}

}  // namespace lodexa
