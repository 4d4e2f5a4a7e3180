/*
 * Implements the report object that layouts drive: Abrir fixes the geometry and starts page one,
 * ImpF and Novapagina fill the Document, and Fechar previews it or sends it through sendJob. A
 * process-wide pointer allows one open report at a time, and the state decides which calls are
 * accepted. Cancelling Setup abandons the report; the following Fechar then ends it quietly. The
 * document survives closing, so a preview can still print it. Nothing here locks the shared
 * pointer, hooks or port map.
 */
#include "platform/dotmatrix/TRDprint.h"

#include "platform/dotmatrix/PageRenderers.h"
#include "platform/dotmatrix/PrinterOutput.h"

#include "platform/core/Messages.h"

#include <QHash>

namespace korva::dotmatrix {

namespace {

// One open report per process.
const TRDprint *&openReport()
{
    // Returned by reference so callers can also set it. It is only compared, never followed.
    static const TRDprint *report = nullptr;
    return report;
}

QHash<QString, QString> &portDevices()
{
    static QHash<QString, QString> map{{QStringLiteral("LPT1"), QStringLiteral("/dev/lp0")},
                                       {QStringLiteral("LPT2"), QStringLiteral("/dev/lp1")}};
    return map;
}

// Control characters of a data text would be executed by the printer: each becomes a blank.
QString withoutControls(const QString &text)
{
    QString out = text;
    // Replaced one for one, so the text keeps its length and later characters their columns: "A",
    // tab, "B" becomes "A B". U+2028 and U+2029 are named because their category is not control.
    for (QChar &c : out)
        if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
            c = QLatin1Char(' ');
    return out;
}

} // namespace

double charactersPerInch(TSize size)
{
    switch (size) {
    case TSize::S05cpp: return 5;
    case TSize::S10cpp: return 10;
    case TSize::S12cpp: return 12;
    case TSize::S17cpp: return 17;
    case TSize::S20cpp: return 20;
    case TSize::S15cpp: return 15;
    }
    return 10;
}

double linesPerInch(TLinha linha)
{
    return linha == TLinha::Oito ? 8 : 6;
}

double TFonte::charactersPerInch(TSize padrao) const
{
    // Qualified because the member function of the same name hides the free one.
    double cpi = dotmatrix::charactersPerInch(padrao);
    // The first match wins, so a set with both normal and comp20 gives 10. Expandido then halves
    // the result: comp12 with expandido is 6.
    if (contains(TTipoFonte::normal))
        cpi = 10;
    else if (contains(TTipoFonte::comp12))
        cpi = 12;
    else if (contains(TTipoFonte::comp15))
        cpi = 15;
    else if (contains(TTipoFonte::comp17))
        cpi = 17;
    else if (contains(TTipoFonte::comp20))
        cpi = 20;
    return contains(TTipoFonte::expandido) ? cpi / 2 : cpi;
}

QString TFonte::names() const
{
    // Must stay in the order of TTipoFonte, as bit i selects entry i: negrito and comp12 are bits
    // 0 and 5, value 33.
    static const char *const all[] = {"negrito", "italico", "sublinhado", "expandido", "normal",
                                      "comp12", "comp17", "comp20", "comp15"};
    QStringList out;
    for (unsigned i = 0; i < 9; ++i)
        if (m_bits & (1u << i))
            out << QLatin1String(all[i]);
    return out.join(QLatin1Char(','));
}

KitHooks &kitHooks()
{
    static KitHooks hooks;
    return hooks;
}

TRDprint::TRDprint() = default;

TRDprint::~TRDprint()
{
    // Without this, a report destroyed while open would hold the slot and every later Abrir would
    // be refused.
    if (openReport() == this)
        openReport() = nullptr;
}

bool TRDprint::reportOpen()
{
    return openReport() != nullptr;
}

namespace {

void kitError(const QString &message)
{
    if (kitHooks().error)
        kitHooks().error(message);
    else
        core::MessageDlg(message, core::mtError, core::mbOK);
}

} // namespace

void TRDprint::refused(const char *operation)
{
    kitError(QStringLiteral("O relatório não está aberto (%1).").arg(QLatin1String(operation)));
}

void TRDprint::Abrir()
{
    // Also refuses a second Abrir on the same object, before its document is touched.
    if (openReport() != nullptr) {
        kitError(QStringLiteral("Já existe um relatório aberto."));
        return;
    }
    m_document = Document{};
    // A copy, so changing the size fields while the report is open has no effect until the next
    // Abrir.
    m_document.geometry = Geometry{TamanhoQteColunas, TamanhoQteLinhas, TamanhoQteLPP, FonteTamanhoPadrao};
    m_document.pages.emplace_back();
    m_current = 0;
    m_estado = Estado::Aberto;
    openReport() = this;
}

bool TRDprint::Setup()
{
    if (m_estado != Estado::Aberto) {
        refused("Setup");
        return false;
    }
    const bool ok = kitHooks().setup ? kitHooks().setup(*this) : true;
    if (!ok) {
        // Frees the slot for another report at once. Placing calls on this object are refused from
        // here on.
        m_estado = Estado::Abandonado;
        openReport() = nullptr;
    }
    return ok;
}

void TRDprint::Imp(int Linha, int Coluna, const QString &texto)
{
    ImpF(Linha, Coluna, texto, TFonte{});
}

void TRDprint::ImpF(int Linha, int Coluna, const QString &texto, const TFonte &Fonte)
{
    if (m_estado != Estado::Aberto) {
        refused("Imp");
        return;
    }
    // Outside the grid (the starting column only is tested) or empty: nothing placed, nothing said.
    if (texto.isEmpty() || Linha < 1 || Linha >= 1000 || Coluna < 1 || Coluna > m_document.geometry.colunas)
        return;
    m_document.pages[m_current].textos.push_back(PlacedText{Linha, Coluna, withoutControls(texto), Fonte});
}

void TRDprint::Novapagina()
{
    if (m_estado != Estado::Aberto) {
        refused("Novapagina");
        return;
    }
    m_document.pages.emplace_back();
    // Later texts go to this page; no call returns to an earlier one.
    m_current = m_document.pages.size() - 1;
}

QByteArray TRDprint::job() const
{
    // Settings are read at each call, so changes made after Fechar still count when a preview
    // prints.
    EscPOptions options;
    options.transliterate = TransliterarAcentos;
    options.firstPage = PaginaInicial;
    options.lastPage = PaginaFinal;
    options.copies = Copias;
    return renderEscP(m_document, options);
}

bool TRDprint::Fechar()
{
    // Tested before the general check so that closing after a cancelled Setup shows no error. A
    // second Fechar is refused as usual.
    if (m_estado == Estado::Abandonado) {
        m_estado = Estado::Fechado;
        return false;
    }
    if (m_estado != Estado::Aberto) {
        refused("Fechar");
        return false;
    }
    // No blank form for the page a last Novapagina opened.
    while (m_document.pages.size() > 1 && m_document.pages.back().textos.empty())
        m_document.pages.pop_back();
    // Closed before previewing or sending: if sendJob throws, the slot is already free and the
    // document can be sent again.
    m_estado = Estado::Fechado;
    openReport() = nullptr;

    if (OpcoesPreview.Preview)
        return kitHooks().preview ? kitHooks().preview(*this, m_document) : false;
    sendJob();
    return true;
}

void TRDprint::sendJob() const
{
    const QByteArray data = job();
    // The output file wins over the spooler, and the port is used only when both are off.
    if (!ArquivoSaida.isEmpty())
        sendToFile(data, ArquivoSaida);
    else if (UsaGerenciadorImpr)
        sendToQueue(data, Impressora, Titulo);
    else
        sendToDevice(data, portDevice(Porta));
}

void TRDprint::Abortar()
{
    // Releases the slot only if this object holds it, so another object's open report is left
    // alone.
    if (m_estado == Estado::Aberto && openReport() == this)
        openReport() = nullptr;
    m_estado = Estado::Fechado;
}

void setPortDevice(const QString &port, const QString &device)
{
    portDevices().insert(port.toUpper(), device);
}

QString portDevice(const QString &port)
{
    // An unmapped name comes back unchanged, so Porta may also hold a device path directly. Both
    // functions use upper case, so "lpt1" finds "LPT1".
    return portDevices().value(port.toUpper(), port);
}

} // namespace korva::dotmatrix
