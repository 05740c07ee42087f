// Pages from their content streams, link annotations over the areas, text annotations for
// commands, /Dur for timed pages, the outline, and a writer told to make the same bytes for
// the same pages.
#include "exporter/pdf_document.h"

#include <cstdlib>
#include <ctime>
#include <exception>
#include <qpdf/Pl_StdioFile.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace exporter {

namespace {

// An area's rectangle in page space, whose origin is the bottom left: the pixels it holds, edges
// included.
QPDFObjectHandle rectangle(const PageLink& l, int max_y) {
    const int height = max_y + 1;
    return QPDFObjectHandle::newArray(
        QPDFObjectHandle::Rectangle(l.left, height - (l.bottom + 1), l.right + 1, height - l.top));
}

QPDFObjectHandle annotation(QPDF& pdf, const PageLink& link, int max_y,
                            const std::vector<QPDFPageObjectHelper>& pages) {
    QPDFObjectHandle a = QPDFObjectHandle::parse("<< /Type /Annot /Border [0 0 0] >>");
    a.replaceKey("/Rect", rectangle(link, max_y));
    a.replaceKey("/Contents", QPDFObjectHandle::newUnicodeString(link.text));
    switch (link.kind) {
    case LinkKind::ToPage: {
        a.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
        QPDFObjectHandle dest = QPDFObjectHandle::newArray();
        dest.appendItem(pages.at(static_cast<size_t>(link.page)).getObjectHandle());
        dest.appendItem(QPDFObjectHandle::newName("/Fit"));
        a.replaceKey("/Dest", dest);
        break;
    }
    case LinkKind::GoBack:
        a.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
        a.replaceKey("/A", QPDFObjectHandle::parse("<< /S /Named /N /GoBack >>"));
        break;
    case LinkKind::Comment:
        a.replaceKey("/Subtype", QPDFObjectHandle::newName("/Text"));
        a.replaceKey("/Name", QPDFObjectHandle::newName("/Comment"));
        a.replaceKey("/Open", QPDFObjectHandle::newBool(false));
        break;
    }
    return pdf.makeIndirectObject(a);
}

// The time SOURCE_DATE_EPOCH gives, as a PDF date; empty when it is not set or not a time.
std::string source_date() {
    const char* given = std::getenv("SOURCE_DATE_EPOCH");
    if (!given || !*given) return "";
    char* end = nullptr;
    const long long seconds = std::strtoll(given, &end, 10);
    if (*end || seconds < 0) return "";
    const auto t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (!gmtime_r(&t, &utc)) return "";
    char b[32];
    std::strftime(b, sizeof b, "D:%Y%m%d%H%M%SZ", &utc);
    return b;
}

QPDFObjectHandle information(QPDF& pdf, const PdfDocument& document) {
    QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
    if (!document.title.empty())
        info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(document.title));
    if (!document.creator.empty())
        info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(document.creator));
    const std::string date = source_date();
    if (!date.empty()) {
        info.replaceKey("/CreationDate", QPDFObjectHandle::newString(date));
        info.replaceKey("/ModDate", QPDFObjectHandle::newString(date));
    }
    return pdf.makeIndirectObject(info);
}

// The outline's entries in order, each leading to the whole of its page.
void add_outline(QPDF& pdf, const std::vector<std::pair<std::string, int>>& entries,
                 const std::vector<QPDFPageObjectHelper>& pages) {
    if (entries.empty()) return;
    QPDFObjectHandle root =
        pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    std::vector<QPDFObjectHandle> items;
    for (const auto& [title, page] : entries) {
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
        item.replaceKey("/Parent", root);
        QPDFObjectHandle dest = QPDFObjectHandle::newArray();
        dest.appendItem(pages.at(static_cast<size_t>(page)).getObjectHandle());
        dest.appendItem(QPDFObjectHandle::newName("/Fit"));
        item.replaceKey("/Dest", dest);
        if (!items.empty()) {
            item.replaceKey("/Prev", items.back());
            items.back().replaceKey("/Next", item);
        }
        items.push_back(item);
    }
    root.replaceKey("/First", items.front());
    root.replaceKey("/Last", items.back());
    root.replaceKey("/Count", QPDFObjectHandle::newInteger(static_cast<long long>(items.size())));
    pdf.getRoot().replaceKey("/Outlines", root);
    pdf.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
}

} // namespace

bool write_pdf(const PdfDocument& document, const std::vector<Page>& planned, FILE* out,
               std::string& error) {
    try {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFPageDocumentHelper helper(pdf);
        const std::string media_box =
            "[0 0 " + std::to_string(document.width) + " " + std::to_string(document.height) + "]";
        for (const std::string& content : document.contents) {
            QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
                "<< /Type /Page /MediaBox " + media_box + " /Resources << >> >>"));
            QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
            stream.replaceStreamData(content, QPDFObjectHandle::newName("/FlateDecode"),
                                     QPDFObjectHandle::newNull());
            page.replaceKey("/Contents", stream);
            helper.addPage(QPDFPageObjectHelper(page), false);
        }
        std::vector<QPDFPageObjectHelper> pages = helper.getAllPages();
        const int max_y = document.height - 1;
        for (size_t i = 0; i < planned.size() && i < pages.size(); ++i) {
            QPDFObjectHandle page = pages[i].getObjectHandle();
            QPDFObjectHandle annots = QPDFObjectHandle::newArray();
            for (const PageLink& link : planned[i].links)
                annots.appendItem(annotation(pdf, link, max_y, pages));
            if (annots.getArrayNItems() > 0) page.replaceKey("/Annots", annots);
            // A viewer in presentation mode turns to the next page after the display duration:
            // only where the next page is the one the show goes to.
            if (planned[i].timed_page == static_cast<int>(i) + 1)
                page.replaceKey("/Dur", QPDFObjectHandle::newReal(planned[i].timed_seconds, 2));
        }
        add_outline(pdf, document.outline, pages);
        pdf.getTrailer().replaceKey("/Info", information(pdf, document));
        QPDFWriter writer(pdf);
        // The streams are deflated already, at the level chosen for them: copied as they are.
        writer.setDecodeLevel(qpdf_dl_none);
        // The identifier is a digest of the document, not of the time and place of writing.
        writer.setDeterministicID(true);
        Pl_StdioFile sink("pdf", out);
        writer.setOutputPipeline(&sink);
        writer.write();
        return std::fflush(out) == 0 && !std::ferror(out);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

} // namespace exporter
