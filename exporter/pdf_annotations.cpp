// Link annotations over the areas, text annotations for commands, /Dur for timed pages.
#include "exporter/pdf_annotations.h"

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

} // namespace

bool annotate_pdf(const std::string& data, const std::vector<Page>& planned, int max_y, FILE* out,
                  std::string& error) {
    try {
        QPDF pdf;
        pdf.processMemoryFile("show", data.data(), data.size());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (pages.size() != planned.size()) {
            error = "the drawn document has " + std::to_string(pages.size()) + " pages, not " +
                    std::to_string(planned.size());
            return false;
        }
        for (size_t i = 0; i < pages.size(); ++i) {
            QPDFObjectHandle page = pages[i].getObjectHandle();
            QPDFObjectHandle annots = page.getKey("/Annots");
            if (!annots.isArray()) annots = QPDFObjectHandle::newArray();
            for (const PageLink& link : planned[i].links)
                annots.appendItem(annotation(pdf, link, max_y, pages));
            if (annots.getArrayNItems() > 0) page.replaceKey("/Annots", annots);
            // A viewer in presentation mode turns to the next page after the display duration:
            // only where the next page is the one the show goes to.
            if (planned[i].timed_page == static_cast<int>(i) + 1)
                page.replaceKey("/Dur", QPDFObjectHandle::newReal(planned[i].timed_seconds, 2));
        }
        QPDFWriter writer(pdf);
        // cairo's streams are compressed already: copied as they are, not decoded and made again.
        writer.setDecodeLevel(qpdf_dl_none);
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
