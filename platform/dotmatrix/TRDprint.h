#pragma once

// The dot-matrix report object the customer print layouts drive: a page grid in columns and lines of the
// default pitch, texts placed at (line, column) with an optional style, pages, and the job sent to the
// printer only when the report is closed. The object's public names keep the spelling the layouts use
// (Abrir, Imp, ImpF, Novapagina, Setup, Fechar, TamanhoQteColunas...); helpers of our own are camelCase.

#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

namespace korva::dotmatrix {

// Line spacing.
enum class TLinha { Seis, Oito };
// Default pitch, in this order: 5, 10, 12, 17, 20 and 15 characters per inch.
enum class TSize { S05cpp, S10cpp, S12cpp, S17cpp, S20cpp, S15cpp };
// Members of a text style.
enum class TTipoFonte { negrito, italico, sublinhado, expandido, normal, comp12, comp17, comp20, comp15 };

// A set of TTipoFonte.
class TFonte
{
public:
    TFonte() = default;
    TFonte(std::initializer_list<TTipoFonte> members)
    {
        for (TTipoFonte m : members)
            m_bits |= bit(m);
    }
    bool contains(TTipoFonte m) const { return (m_bits & bit(m)) != 0; }
    bool isEmpty() const { return m_bits == 0; }
    bool operator==(const TFonte &) const = default;
    // The pitch the style asks for, or `padrao` when the set has no pitch member.
    double charactersPerInch(TSize padrao) const;
    // "negrito,comp12" (members in the type's order), "" for the empty set.
    QString names() const;

private:
    static unsigned bit(TTipoFonte m) { return 1u << static_cast<unsigned>(m); }
    unsigned m_bits = 0;
};

double charactersPerInch(TSize size);
double linesPerInch(TLinha linha);

struct TPreviewOptions
{
    bool Preview = false;
};

// One text on a page, as placed (control characters already replaced by blanks).
struct PlacedText
{
    int linha = 0;
    int coluna = 0;
    QString texto;
    TFonte fonte;
    bool operator==(const PlacedText &) const = default;
};

struct Page
{
    std::vector<PlacedText> textos;
};

// The geometry a report was opened with.
struct Geometry
{
    int colunas = 80;
    int linhas = 66;
    TLinha lpp = TLinha::Seis;
    TSize pitch = TSize::S10cpp;
};

// A report as the renderers see it.
struct Document
{
    Geometry geometry;
    std::vector<Page> pages;
};

class TRDprint;

// What the report object asks of its surroundings: the kit's error messages, the set-up dialog, the
// preview window and the sending of a finished job. The dialogs are installed by the widget layer
// (platform/dotmatrix/dialogs); tests install their own. One set per process. Without a set-up hook the
// set-up answers OK; without a preview hook a preview prints nothing.
struct KitHooks
{
    // The kit's own error message; without one, an error dialog of the module's message service.
    std::function<void(const QString &message)> error;
    // The modal set-up dialog: true with OK (choices stored on the object), false with Cancel.
    std::function<bool(TRDprint &report)> setup;
    // The preview window over the finished report: true when the user printed from it.
    std::function<bool(TRDprint &report, const Document &document)> preview;
};
KitHooks &kitHooks();

// The report object. Settings persist on the object from one report to the next.
class TRDprint
{
public:
    enum class Estado { Fechado, Aberto, Abandonado };

    TRDprint();
    ~TRDprint();
    TRDprint(const TRDprint &) = delete;
    TRDprint &operator=(const TRDprint &) = delete;

    // Geometry, read at Abrir.
    int TamanhoQteColunas = 80;
    int TamanhoQteLinhas = 66;
    TLinha TamanhoQteLPP = TLinha::Seis;
    TSize FonteTamanhoPadrao = TSize::S10cpp;
    // Through the system's spooler (a raw job to a CUPS queue), else straight to the port's device.
    bool UsaGerenciadorImpr = true;
    TPreviewOptions OpcoesPreview;
    int Tag = 0;

    // The caller's printer settings.
    QString Impressora;                         // CUPS queue; empty = the system's default destination
    QString Porta = QStringLiteral("LPT1");     // the port, mapped to a device by setPortDevice
    QString ArquivoSaida;                       // when set, the job is written to this file instead
    int Copias = 1;
    int PaginaInicial = 1;                      // page range of the job; 0 for PaginaFinal = to the end
    int PaginaFinal = 0;
    bool TransliterarAcentos = true;            // accented letters as their plain look-alikes
    QString Titulo = QStringLiteral("Nota de entrada");

    void Abrir();
    bool Setup();
    void Imp(int Linha, int Coluna, const QString &texto);
    void ImpF(int Linha, int Coluna, const QString &texto, const TFonte &Fonte);
    void Novapagina();
    // Prints (or previews) the report and closes it. True when a job was sent to the printer.
    bool Fechar();
    // Discards the open report without printing it; does nothing when none is open.
    void Abortar();

    Estado estado() const { return m_estado; }
    // The report being built, or the last one closed.
    const Document &documento() const { return m_document; }
    // The printer-language job of the document (the pages of the chosen range, once per copy).
    QByteArray job() const;
    // Sends the job of the document to the destination the settings name (file, queue or port device);
    // throws OutputError when it cannot be handed over. The preview's print button calls it.
    void sendJob() const;

    // Whether any object of the process holds an open report.
    static bool reportOpen();

private:
    void refused(const char *operation);
    Estado m_estado = Estado::Fechado;
    Document m_document;
    std::size_t m_current = 0;
};

// The device a port name stands for ("LPT1" -> "/dev/lp0" unless set otherwise).
void setPortDevice(const QString &port, const QString &device);
QString portDevice(const QString &port);

} // namespace korva::dotmatrix
