/*
 * Builds the payment receipts in layouts A to F and asks for the payment date some of them need.
 * PreparaRecibo first turns the database rows into maps from field name to text, then lays out one
 * report band through FolhaRecibo, which notes the name of each field it places. Those names
 * become the columns of an in-memory dataset, and each map becomes one record, so the band prints
 * once per record. A field therefore shows a text only when the layout and the map use the same
 * name. The report and its dataset stay in the prompt until the next call replaces them.
 */
#include "payables/windows/U_Titulo_Pagar_DataPagamento.h"

#include "forms/kit/FormKit.h"
#include "globals/U_KORVA.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/reports/Report.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>

using namespace korva::globals;

namespace korva::payables {

// Lays out the fixed texts and the fields of one receipt band; every field is a text of the receipt's
// dataset, filled by the prompt for each receipt.
class FolhaRecibo
{
public:
    // Keeps a reference to a band that belongs to the report, so the sheet may be used only while
    // that report exists.
    explicit FolhaRecibo(reports::Band &band) : m_band(band) {}

    reports::Label &texto(const QString &caption, double x, double y, double w, double size = 8.5, bool bold = false)
    {
        auto &l = m_band.AddLabel(caption, {x, y, w, 4.5});
        l.SetFontSize(size).SetBold(bold);
        return l;
    }
    // Places a dataset field and notes its name once, even if it is printed several times, as
    // EMPRESA is in the layouts with two copies. The list later defines the dataset's columns,
    // where a repeated name would define the same column twice.
    reports::DataText &campo(const QString &nome, double x, double y, double w, double size = 8.5, bool bold = false)
    {
        if (!m_campos.contains(nome))
            m_campos << nome;
        auto &d = m_band.AddDataText(nome, {x, y, w, 4.5});
        d.SetFontSize(size).SetBold(bold);
        return d;
    }
    // An amount or its words: on a light grey background.
    reports::DataText &valor(const QString &nome, double x, double y, double w, double size = 8.5)
    {
        auto &d = campo(nome, x, y, w, size, true);
        d.SetBackground(QColor(0xE0, 0xE0, 0xE0));
        return d;
    }
    // A bold caption at the left margin and its field after it, to the right margin.
    void rotulado(const QString &rotulo, const QString &nome, double y, double largura)
    {
        texto(rotulo, 0, y, largura, 8.5, true);
        // The field starts 2 mm after the caption and ends at the 190 mm margin: with a caption of
        // 24 mm it begins at 26 and is 164 wide.
        campo(nome, largura + 2, y, 190 - largura - 2);
    }
    void linha(double x, double y, double w) { m_band.AddLine({x, y, w, 0.3}); }
    // Adds an empty picture and notes its name. The logo is put in just before printing by looking
    // that name up, so each picture on a band needs a name of its own.
    void imagem(const QString &nome, double x, double y, double w, double h)
    {
        m_band.AddImage(QImage(), {x, y, w, h}).SetKeepAspect(true).SetName(nome);
        m_logos << nome;
    }
    const QStringList &campos() const { return m_campos; }
    const QStringList &logos() const { return m_logos; }
    reports::Band &band() { return m_band; }

private:
    reports::Band &m_band;
    QStringList m_campos;
    QStringList m_logos;
};

namespace {

using Registro = QMap<QString, QString>;

// Layout F's payment lines: the number two copies on one page hold, and the number one copy on a page
// of its own holds.
constexpr int kLinhasFormasMeiaFolha = 12;
constexpr int kLinhasFormasFolha = 48;

// The four texts of payment line `i` (from 1) of layout F.
const char *const kCamposForma[] = {"TIPO_%1", "DOCUMENTO_%1", "DATA_%1", "VALORF_%1"};

// Layout F with more payment lines than half a page holds: each copy on pages of its own, one record a
// page, the lines spread over as many pages as they need, so that no payment is left off the receipt.
QVector<Registro> copiasEmFolhas(const QVector<Registro> &registros)
{
    QVector<Registro> out;
    for (const Registro &r : registros) {
        // Counts the lines by looking for TIPO_1, TIPO_2 and so on until one is missing. This
        // works because PreparaRecibo sets TIPO for each payment line, even when its text is
        // empty.
        int linhas = 0;
        while (r.contains(QStringLiteral("TIPO_%1").arg(linhas + 1)))
            ++linhas;
        // The shared texts without the payment lines. Starting each page from this keeps the last
        // page, which may hold fewer lines, from repeating lines of the first.
        Registro base = r;
        for (int i = 1; i <= linhas; ++i)
            for (const char *campo : kCamposForma)
                base.remove(QString::fromLatin1(campo).arg(i));
        for (int copia = 0; copia < 2; ++copia)
            for (int inicio = 0; inicio < std::max(linhas, 1); inicio += kLinhasFormasFolha) {
                Registro folha = base;
                for (int i = inicio; i < std::min(linhas, inicio + kLinhasFormasFolha); ++i)
                    for (const char *campo : kCamposForma)
                        folha[QString::fromLatin1(campo).arg(i - inicio + 1)] = r.value(QString::fromLatin1(campo).arg(i + 1));
                out << folha;
            }
    }
    return out;
}

const double kLargura = 190; // printable width of the page (mm)

// Closing sentence for layouts B to E, printed as a fixed text. Layout F does not use it: there
// the sentence depends on each receipt and comes through the FECHAMENTO field.
QString fechamentoLongo()
{
    return FraseFechamento(1);
}

// The company's and the party's texts every layout shares.
void preencheEmpresa(Registro &r, const EmpresaRecibo &e)
{
    r[QStringLiteral("EMPRESA")] = e.razaoSocial;
    r[QStringLiteral("FILIAL")] = e.filial;
    r[QStringLiteral("ENDERECO_EMPRESA")] = e.endereco;
    r[QStringLiteral("INSCRICAO_EMPRESA")] = e.inscricaoEstadual;
    r[QStringLiteral("INSCRICAO_FORMATADA")] = e.inscricaoFormatada;
    r[QStringLiteral("CNPJ_EMPRESA")] = e.cgc;
    r[QStringLiteral("CNPJ_FORMATADO")] = e.cgcFormatado;
    r[QStringLiteral("FONE_EMPRESA")] = e.fax;
    r[QStringLiteral("CIDADE_UF_EMPRESA")] = e.cidadeUf;
}

void preencheParte(Registro &r, const ReciboParte &p)
{
    r[QStringLiteral("RAZAO_SOCIAL")] = p.razaoSocial;
    r[QStringLiteral("ENDERECO")] = p.endereco;
    // The dash is added only when there is a state, so that a city alone does not end in " - ".
    r[QStringLiteral("CIDADE")] = p.uf.isEmpty() ? p.cidade : p.cidade + QStringLiteral(" - ") + p.uf;
    r[QStringLiteral("CGC")] = p.cgc;
    r[QStringLiteral("NUMERO_TITULO")] = p.numeroTitulo;
    r[QStringLiteral("EMISSAO")] = p.emissao;
    r[QStringLiteral("VENCIMENTO")] = p.vencimento;
    r[QStringLiteral("OBSERVACAO")] = p.observacao;
    // Place and date as layouts B to E print them. Layout F has its own LOCAL_DATA_F, made from
    // the company's city and state text.
    r[QStringLiteral("LOCAL_DATA")] = p.cidadeEmpresa + QStringLiteral(", ") + p.atualEmissao;
}

// The head of a copy of layouts B to E: the logo, the title and the copy's number, the company block,
// the amount received and the declaration with the amount in words. Returns where the copy goes on.
double cabecalhoCopia(FolhaRecibo &f, double topo, const QString &via, const QString &logo)
{
    // The steps below add up to 50 mm, so a copy starting at 0 goes on at 50. Everything the
    // callers place depends on this sum, and a line added here moves the rest of four layouts
    // down.
    double y = topo;
    f.imagem(logo, 0, y, 30, 14);
    f.texto(QStringLiteral("Recibo"), 80, y + 2, 40, 16, true).SetAlignment(Qt::AlignCenter);
    f.texto(via, 160, y + 2, 30, 9, true).SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    y += 15;
    f.texto(QStringLiteral("Empresa"), 0, y, 18, 7.5, true);
    f.campo(QStringLiteral("EMPRESA"), 18, y, 80);
    f.texto(QStringLiteral("Filial"), 100, y, 15, 7.5, true);
    f.campo(QStringLiteral("FILIAL"), 115, y, 75);
    y += 4.5;
    f.texto(QStringLiteral("Endereço"), 0, y, 18, 7.5, true);
    f.campo(QStringLiteral("ENDERECO_EMPRESA"), 18, y, 80);
    f.texto(QStringLiteral("Inscr. Est."), 100, y, 15, 7.5, true);
    f.campo(QStringLiteral("INSCRICAO_EMPRESA"), 115, y, 75);
    y += 4.5;
    f.texto(QStringLiteral("CNPJ"), 0, y, 18, 7.5, true);
    f.campo(QStringLiteral("CNPJ_EMPRESA"), 18, y, 80);
    f.texto(QStringLiteral("Fone/Fax"), 100, y, 15, 7.5, true);
    f.campo(QStringLiteral("FONE_EMPRESA"), 115, y, 75);
    y += 6;
    f.texto(QStringLiteral("Valor Recebido"), 110, y, 34, 9, true);
    f.texto(QStringLiteral("R$"), 145, y, 6, 9, true);
    f.valor(QStringLiteral("VALOR_PAGO"), 152, y, 38, 9).SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    y += 6;
    f.texto(QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da firma"), 0, y, 95);
    f.campo(QStringLiteral("EMPRESA"), 95, y, 95, 8.5, true);
    y += 4.5;
    f.texto(QStringLiteral("a importância líquida de R$"), 0, y, 46);
    f.valor(QStringLiteral("VALOR_PAGO"), 46, y, 30);
    y += 4.5;
    f.valor(QStringLiteral("EXTENSO"), 0, y, kLargura, 7.5);
    y += 5;
    return y;
}

// The signature line with the party's name, address, city and tax number beside it (`y`: the line).
void assinatura(FolhaRecibo &f, double y)
{
    // The party's block starts 9 mm above the line and ends 7.5 mm below it, so callers have to
    // leave room on both sides of `y`.
    f.linha(0, y, 90);
    f.texto(QStringLiteral("Assinatura"), 0, y + 0.5, 40, 7.5);
    f.texto(QStringLiteral("Nome"), 100, y - 9, 16, 7.5, true);
    f.campo(QStringLiteral("RAZAO_SOCIAL"), 116, y - 9, 74, 7.5);
    f.texto(QStringLiteral("Endereço"), 100, y - 5, 16, 7.5, true);
    f.campo(QStringLiteral("ENDERECO"), 116, y - 5, 74, 7.5);
    f.texto(QStringLiteral("Cidade"), 100, y - 1, 16, 7.5, true);
    f.campo(QStringLiteral("CIDADE"), 116, y - 1, 74, 7.5);
    f.texto(QStringLiteral("CPF/CNPJ:"), 100, y + 3, 16, 7.5, true);
    f.campo(QStringLiteral("CGC"), 116, y + 3, 74, 7.5);
}

} // namespace

TF_Titulo_Pagar_DataPagamento::TF_Titulo_Pagar_DataPagamento(QWidget *parent) : TFilter(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_DataPagamento"));
    setWindowTitle(QStringLiteral("Informe a data"));
    auto *form = new QFormLayout(Client);
    auto *rotulo = forms::control<QLabel>(Client, "Label1", ui::ControlKind::TLabel);
    rotulo->setText(QStringLiteral("Data Pagamento"));
    data_pagamento = forms::control<QLineEdit>(Client, "data_pagamento", ui::ControlKind::TMaskEdit);
    // The mask accepts digits only but does not check the date, so 31/02 can be typed;
    // DataPagamento is what turns that down.
    data_pagamento->setInputMask(QStringLiteral("99/99/9999;_"));
    form->addRow(rotulo, data_pagamento);
    // FormCreate
    v_lista_valor_liquidado = QStringLiteral("N");
    Extenso1.Currency = {QStringLiteral("real"), QStringLiteral("reais"), QStringLiteral("centavo"), QStringLiteral("centavos")};
}

TF_Titulo_Pagar_DataPagamento::~TF_Titulo_Pagar_DataPagamento() = default;

// Gives an invalid date for an empty, incomplete or impossible entry, since the text must match
// day, month and four-digit year. B_OKClick relies on this as its check.
QDate TF_Titulo_Pagar_DataPagamento::DataPagamento() const
{
    return QDate::fromString(data_pagamento->text(), QStringLiteral("dd/MM/yyyy"));
}

void TF_Titulo_Pagar_DataPagamento::SetDataPagamento(const QDate &data)
{
    // An invalid date empties the box instead of leaving the date of an earlier receipt in it.
    data_pagamento->setText(data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

void TF_Titulo_Pagar_DataPagamento::B_OKClick()
{
    // The prompt stays open until the date is valid, so a caller that gets Accepted can use
    // DataPagamento without checking it again.
    if (!DataPagamento().isValid()) {
        core::MessageDlg(QStringLiteral("Informe uma data válida !"), core::mtError, core::mbOK);
        data_pagamento->setFocus();
        return;
    }
    accept();
}

// Writes the amount in words between parentheses. The converter is a member that holds one value
// at a time, so the amount is set right before its text is read.
QString TF_Titulo_Pagar_DataPagamento::ValorPorExtenso(double valor)
{
    Extenso1.setValue(valor);
    return QStringLiteral("(") + Extenso1.Text() + QStringLiteral(")");
}

QImage TF_Titulo_Pagar_DataPagamento::logotipo()
{
    // Read once per prompt; a logo that cannot be read leaves the pictures empty.
    if (!m_logoLido) {
        // Set before the read is tried, so a logo that fails is not read again for each later
        // report. The empty image then stands as the result for the life of the prompt.
        m_logoLido = true;
        try {
            m_logo = LogotipoEmpresa();
        } catch (const core::Error &) {
            m_logo = QImage();
        }
    }
    return m_logo;
}

// One copy of layouts B, C and E, 136 mm high from `topo`.
void TF_Titulo_Pagar_DataPagamento::montaCopia(FolhaRecibo &f, double topo, const QString &via, const QString &logo, LayoutRecibo layout)
{
    double y = cabecalhoCopia(f, topo, via, logo);
    // Layout C takes this sentence from the payment history of each receipt, while B and E print a
    // fixed one.
    if (layout == LayoutRecibo::C)
        f.campo(QStringLiteral("FRASE"), 0, y, 95);
    else
        f.texto(QStringLiteral("referente ao pagamento do(s):"), 0, y, 95);
    y += 4.5;
    f.rotulado(QStringLiteral("Título(s):"), QStringLiteral("NUMERO_TITULO"), y, 24);
    y += 4.5;
    f.rotulado(QStringLiteral("Emissão(ões):"), QStringLiteral("EMISSAO"), y, 24);
    y += 4.5;
    // Only layout E shows the due dates. The extra line pushes the rest of the copy down by 4.5
    // mm.
    if (layout == LayoutRecibo::E) {
        f.texto(QStringLiteral("Vencimento(s):"), 0, y, 24, 8.5, true);
        f.campo(QStringLiteral("VENCIMENTO"), 26, y, 164);
        y += 4.5;
    }
    if (layout == LayoutRecibo::C) {
        f.texto(QStringLiteral("Através das formas de pagamento:"), 0, y, 95, 8, true);
        f.texto(QStringLiteral("Observações:"), 100, y, 90, 8, true);
        y += 4;
        // Four lines are always placed, 15.2 mm in all. A receipt with fewer payments leaves the
        // others blank, because fields without a text get a null value, and the closing below
        // stays at the same height.
        for (int i = 1; i <= 4; ++i, y += 3.8) {
            f.campo(QStringLiteral("FORMA_%1").arg(i), 0, y, 98, 7);
            f.campo(QStringLiteral("TITULO_OBS_%1").arg(i), 100, y, 28, 7);
            f.campo(QStringLiteral("OBS_%1").arg(i), 128, y, 62, 7);
        }
    }
    y += 1;
    f.texto(fechamentoLongo(), 0, y, kLargura, 8);
    y += 5;
    f.campo(QStringLiteral("LOCAL_DATA"), 0, y, kLargura);
    // With the 9 mm left here, C's signature line falls 97.7 mm below `topo`, E's at 83 and B's at
    // 78.5, each well inside half an A4 page.
    y += 9;
    assinatura(f, y);
}

void TF_Titulo_Pagar_DataPagamento::montaLayoutA(FolhaRecibo &f)
{
    double y = 0;
    f.texto(QStringLiteral("R E C I B O"), 60, y, 70, 16, true).SetAlignment(Qt::AlignCenter);
    y += 10;
    // Pairs each printed caption with its dataset field. The captions are read as UTF-8 for their
    // accents; the field names are plain ASCII.
    const struct
    {
        const char *rotulo;
        const char *campo;
    } valores[] = {{"VALOR .....................", "VALOR"},
                   {"ACRÉSCIMOS..........", "ACRESCIMOS"},
                   {"DESCONTOS...........", "DESCONTOS"},
                   {"LÍQUIDO...................", "VALOR_LIQUIDO"}};
    for (const auto &v : valores) {
        f.texto(QString::fromUtf8(v.rotulo), 110, y, 40, 9, true);
        f.texto(QStringLiteral("R$"), 150, y, 6, 9);
        f.valor(QString::fromLatin1(v.campo), 156, y, 34, 9).SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        y += 5;
    }
    y += 3;
    f.campo(QStringLiteral("RECEBEMOS_DE"), 0, y, kLargura, 9, true);
    y += 6;
    f.texto(QStringLiteral("A Importância de :"), 0, y, 30, 9);
    f.valor(QStringLiteral("EXTENSO"), 30, y, 160, 7.5);
    y += 6;
    f.texto(QStringLiteral("Referente a:"), 0, y, 30, 9);
    f.campo(QStringLiteral("NUMERO_TITULO"), 30, y, 160);
    y += 7;
    f.texto(QStringLiteral("BANCO"), 0, y, 20, 8, true);
    f.campo(QStringLiteral("BANCO"), 20, y, 20);
    f.texto(QStringLiteral("AGENCIA"), 45, y, 20, 8, true);
    f.campo(QStringLiteral("AGENCIA"), 65, y, 25);
    f.texto(QStringLiteral("C/ CORRENTE"), 95, y, 22, 8, true);
    f.campo(QStringLiteral("CONTA"), 117, y, 40);
    y += 7;
    f.campo(QStringLiteral("RAZAO_SOCIAL"), 0, y, 120, 9, true);
    y += 4.5;
    f.campo(QStringLiteral("ENDERECO"), 0, y, 120);
    y += 4.5;
    f.campo(QStringLiteral("CIDADE"), 0, y, 80);
    f.campo(QStringLiteral("UF"), 82, y, 10);
    y += 4.5;
    f.texto(QStringLiteral("CNPJ/CPF:"), 0, y, 18, 8, true);
    f.campo(QStringLiteral("CGC"), 18, y, 50);
    f.texto(QStringLiteral("FONE:"), 70, y, 12, 8, true);
    f.campo(QStringLiteral("FONE"), 82, y, 40);
    y += 8;
    f.campo(QStringLiteral("DATA_VENCIMENTO_DESC"), 100, y, 90).SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    y += 10;
    // The steps above bring this line to 90.5 mm, and PreparaRecibo gives the layout a band of
    // 100. Little height is left, so a new line here needs a taller band as well.
    f.linha(100, y, 90);
}

// One receipt per party: the header as C with every payment description, then the closing and the
// signature.
void TF_Titulo_Pagar_DataPagamento::montaLayoutD(FolhaRecibo &f, int linhasFormas)
{
    // The first copy of C's header without its closing part: laid out by hand to list every description.
    double y = cabecalhoCopia(f, 0, QStringLiteral("1ª Via"), QStringLiteral("ppImage2"));
    f.campo(QStringLiteral("FRASE"), 0, y, 95);
    y += 4.5;
    f.rotulado(QStringLiteral("Título(s):"), QStringLiteral("NUMERO_TITULO"), y, 24);
    y += 4.5;
    f.rotulado(QStringLiteral("Emissão(ões):"), QStringLiteral("EMISSAO"), y, 24);
    y += 4.5;
    f.texto(QStringLiteral("Através das formas de pagamento:"), 0, y, 95, 8, true);
    y += 4;
    // One field per payment description, as many as the receipt with the most of them has. One
    // band serves all receipts, so those with fewer descriptions show blank lines.
    for (int i = 1; i <= linhasFormas; ++i, y += 3.8)
        f.campo(QStringLiteral("FORMA_%1").arg(i), 0, y, kLargura, 7);
    y += 2;
    f.texto(fechamentoLongo(), 0, y, kLargura, 8);
    y += 5;
    f.campo(QStringLiteral("LOCAL_DATA"), 0, y, kLargura);
    // The signature line ends up at 86.5 mm plus 3.8 per description. With 10 descriptions that is
    // 124.5 mm, in a band of 110 + 38 = 148.
    y += 12;
    assinatura(f, y);
}

// One copy of layout F from `topo`.
void TF_Titulo_Pagar_DataPagamento::montaLayoutF(FolhaRecibo &f, double topo, const QString &logo, int linhasFormas)
{
    // Does not use cabecalhoCopia: this layout has no copy number and shows the formatted
    // registration numbers. The payment lines begin 58 mm below `topo`.
    double y = topo;
    f.imagem(logo, 0, y, 30, 14);
    f.campo(QStringLiteral("EMPRESA"), 35, y, 155, 10, true);
    y += 5;
    f.campo(QStringLiteral("FILIAL"), 35, y, 100);
    y += 4.5;
    f.campo(QStringLiteral("CIDADE_UF_EMPRESA"), 35, y, 100);
    y += 5;
    f.texto(QStringLiteral("Inscrição Estadual"), 0, y, 28, 7.5, true);
    f.campo(QStringLiteral("INSCRICAO_FORMATADA"), 28, y, 60);
    f.texto(QStringLiteral("CNPJ"), 100, y, 12, 7.5, true);
    f.campo(QStringLiteral("CNPJ_FORMATADO"), 112, y, 78);
    y += 7;
    f.texto(QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da empresa "), 0, y, 100);
    f.campo(QStringLiteral("EMPRESA"), 100, y, 90, 8.5, true);
    y += 4.5;
    f.texto(QStringLiteral("a importância líquida de R$"), 0, y, 46);
    f.valor(QStringLiteral("VALOR_PAGO"), 46, y, 30);
    y += 4.5;
    f.valor(QStringLiteral("EXTENSO"), 0, y, kLargura, 7.5);
    y += 5;
    f.texto(QStringLiteral("referente ao pagamento do(s):"), 0, y, 95);
    y += 4.5;
    f.rotulado(QStringLiteral("Título(s):"), QStringLiteral("NUMERO_TITULO"), y, 30);
    y += 4.5;
    f.rotulado(QStringLiteral("Data de Emissão:"), QStringLiteral("EMISSAO"), y, 30);
    y += 4.5;
    f.rotulado(QStringLiteral("Observação:"), QStringLiteral("OBSERVACAO"), y, 30);
    y += 5;
    f.texto(QStringLiteral("Através das formas de Pagamento:"), 0, y, 95, 8, true);
    y += 4;
    // The names built here must stay the same as those in kCamposForma and in PreparaRecibo, since
    // copiasEmFolhas moves the lines between pages by these names.
    for (int i = 1; i <= linhasFormas; ++i, y += 3.8) {
        f.campo(QStringLiteral("TIPO_%1").arg(i), 0, y, 55, 7);
        f.campo(QStringLiteral("DOCUMENTO_%1").arg(i), 55, y, 70, 7);
        f.campo(QStringLiteral("DATA_%1").arg(i), 125, y, 28, 7);
        f.campo(QStringLiteral("VALORF_%1").arg(i), 153, y, 37, 7);
    }
    y += 2;
    f.campo(QStringLiteral("FECHAMENTO"), 0, y, kLargura, 8);
    y += 5;
    f.campo(QStringLiteral("LOCAL_DATA_F"), 0, y, kLargura);
    y += 12;
    assinatura(f, y);
}

// Reads the receipts, lays out the report and loads its dataset. It returns false, after a
// warning, when a layout other than A finds no payment; the report has been released by then, so
// the caller may use it only after true. The titles are not passed in: the caller has put their
// keys in the scratch list beforehand.
bool TF_Titulo_Pagar_DataPagamento::PreparaRecibo(db::Connection &c, LayoutRecibo layout, const QVariant &empresa, const QString &numeroTitulo)
{
    // The report goes first because it points at the dataset, which must not disappear under it.
    m_relatorio.reset();
    m_dados.reset();
    const QDate hoje = core::Clock::now().date();
    const EmpresaRecibo empresaRecibo = LeEmpresaRecibo(c, empresa);
    QVector<Registro> registros;
    int linhasFormas = 0;
    // Layout A has texts of its own, one record per title, and does not go through the payment
    // check the other layouts share.
    if (layout == LayoutRecibo::A) {
        for (const ReciboTitulo &t : LeReciboLayoutA(c, hoje)) {
            Registro r;
            r[QStringLiteral("VALOR")] = FormataValorRecibo(t.valor);
            r[QStringLiteral("ACRESCIMOS")] = FormataValorRecibo(t.acrescimos);
            r[QStringLiteral("DESCONTOS")] = FormataValorRecibo(t.descontos);
            r[QStringLiteral("VALOR_LIQUIDO")] = FormataValorRecibo(t.valorLiquido);
            r[QStringLiteral("RECEBEMOS_DE")] = t.recebemosDe;
            r[QStringLiteral("EXTENSO")] = ValorPorExtenso(t.valor);
            r[QStringLiteral("NUMERO_TITULO")] = t.numeroTitulo;
            r[QStringLiteral("BANCO")] = t.banco;
            r[QStringLiteral("AGENCIA")] = t.agencia;
            r[QStringLiteral("CONTA")] = t.conta;
            r[QStringLiteral("RAZAO_SOCIAL")] = t.razaoSocial;
            r[QStringLiteral("ENDERECO")] = t.endereco;
            r[QStringLiteral("CIDADE")] = t.cidade;
            r[QStringLiteral("UF")] = t.uf;
            r[QStringLiteral("CGC")] = t.cgc;
            r[QStringLiteral("FONE")] = t.fone;
            r[QStringLiteral("DATA_VENCIMENTO_DESC")] = t.dataVencimentoDesc;
            registros << r;
        }
    } else {
        // Layouts that do not ask for a date pass a null value, so whatever the prompt still holds
        // from an earlier receipt does not reach LeRecibo.
        const QVariant data = LayoutPedeData(layout) ? DataReciboVinculada(DataPagamento(), hoje) : QVariant();
        const QVector<ReciboParte> recibos = LeRecibo(c, data, layout, hoje);
        const double pago = recibos.isEmpty() ? 0 : ValorPago(c, recibos.first().parte);
        // An empty list counts as 0 paid. Only the first receipt's party is tested, and written
        // this way the check also stops an amount that is not a number.
        if (!(pago > 0)) {
            core::MessageDlg(QStringLiteral("Não existe pagamento para o título ") + numeroTitulo + QStringLiteral("!"), core::mtWarning, core::mbOK);
            return false;
        }
        QVector<ParteRecibo> partesVistas;
        for (const ReciboParte &p : recibos) {
            // Layout D prints one receipt per party (its group), the others one per row.
            if (layout == LayoutRecibo::D) {
                // With parties 1, 1, 2 the second row is skipped and two receipts come out, the
                // first built from the first row of party 1.
                if (partesVistas.contains(p.parte))
                    continue;
                partesVistas << p.parte;
            }
            Registro r;
            preencheEmpresa(r, empresaRecibo);
            preencheParte(r, p);
            if (layout == LayoutRecibo::C || layout == LayoutRecibo::D) {
                // Set back to zero for each receipt, so the amount in figures and in words covers
                // this party alone and not those before it.
                v_valor_titulo = 0;
                const TextosHistorico h = MontaHistorico(LeHistoricoPagamento(c, p.parte, DataPagamento()), DataPagamento(), layout);
                v_valor_titulo += h.valor;
                r[QStringLiteral("FRASE")] = h.frase;
                r[QStringLiteral("VALOR_PAGO")] = FormataValorRecibo(v_valor_titulo);
                r[QStringLiteral("EXTENSO")] = ValorPorExtenso(v_valor_titulo);
                for (int i = 0; i < h.descricoes.size(); ++i)
                    r[QStringLiteral("FORMA_%1").arg(i + 1)] = h.descricoes[i];
                for (int i = 0; i < h.observacoes.size(); ++i) {
                    // The observations and their titles are read with the same index, so the
                    // second list must be at least as long as the first.
                    r[QStringLiteral("OBS_%1").arg(i + 1)] = h.observacoes[i];
                    r[QStringLiteral("TITULO_OBS_%1").arg(i + 1)] = h.titulosObservacao[i];
                }
                // Keeps the largest number of descriptions over all receipts, which sets the line
                // count and the band height of layout D. The cast gives std::max two values of the
                // same type.
                linhasFormas = std::max(linhasFormas, int(h.descricoes.size()));
            } else {
                // Each receipt shows the amount paid to its own party; the words tell the titles' amount.
                r[QStringLiteral("VALOR_PAGO")] = FormataValorRecibo(ValorPago(c, p.parte));
                r[QStringLiteral("EXTENSO")] = ValorPorExtenso(p.valorTitulo);
            }
            if (layout == LayoutRecibo::F) {
                const QVector<FormaPagamento> formas = LeFormasPagamento(c, p.parte);
                // The map keys count from 1 while the list counts from 0. copiasEmFolhas relies on
                // the numbers starting at 1 without gaps.
                for (int i = 0; i < formas.size(); ++i) {
                    r[QStringLiteral("TIPO_%1").arg(i + 1)] = formas[i].tipo;
                    r[QStringLiteral("DOCUMENTO_%1").arg(i + 1)] = formas[i].documento;
                    r[QStringLiteral("DATA_%1").arg(i + 1)] = formas[i].textoData;
                    r[QStringLiteral("VALORF_%1").arg(i + 1)] = formas[i].textoValor;
                }
                linhasFormas = std::max(linhasFormas, int(formas.size()));
                r[QStringLiteral("FECHAMENTO")] = FraseFechamento(p.baixaLiquidada);
                r[QStringLiteral("LOCAL_DATA_F")] = empresaRecibo.cidadeUf + QStringLiteral(", ") + p.atualEmissao;
            }
            registros << r;
        }
    }

    m_relatorio = std::make_unique<reports::Report>();
    m_relatorio->SetTitle(QStringLiteral("Recibo"));
    m_relatorio->SetMargins({10, 10, 10, 10});
    m_relatorio->SetPrintIfEmpty(false);
    // The page height less the 10 mm margins at top and bottom; on A4 that is 277 mm, and a second
    // copy starts at 138.5.
    const double pagina = m_relatorio->PageSize().height() - 20;
    QStringList logos;
    // Adds the detail band, lets the given function fill it and returns the sheet for its lists of
    // field and logo names. The band itself stays in the report, so returning the sheet by value
    // is enough.
    auto montaBanda = [&](double altura, const std::function<void(FolhaRecibo &)> &monta) -> FolhaRecibo {
        auto &band = m_relatorio->AddBand(reports::BandType::Detail, altura);
        FolhaRecibo folha(band);
        monta(folha);
        return folha;
    };
    // Only now can the band be laid out, because layouts D and F need the largest line count found
    // while the records were read.
    FolhaRecibo folha = [&]() {
        switch (layout) {
        case LayoutRecibo::A:
            return montaBanda(100, [&](FolhaRecibo &f) { montaLayoutA(f); });
        case LayoutRecibo::B:
            return montaBanda(pagina, [&](FolhaRecibo &f) {
                montaCopia(f, 0, QStringLiteral("1ª Via"), QStringLiteral("ppImage3"), layout);
                montaCopia(f, pagina / 2, QStringLiteral("2ª Via"), QStringLiteral("ppImage1"), layout);
            });
        case LayoutRecibo::C:
            return montaBanda(pagina, [&](FolhaRecibo &f) {
                montaCopia(f, 0, QStringLiteral("1ª Via"), QStringLiteral("ppImage2"), layout);
                montaCopia(f, pagina / 2, QStringLiteral("2ª Via"), QStringLiteral("ppImage4"), layout);
            });
        case LayoutRecibo::E:
            return montaBanda(pagina, [&](FolhaRecibo &f) {
                montaCopia(f, 0, QStringLiteral("1ª Via"), QStringLiteral("ppImage6"), layout);
                montaCopia(f, pagina / 2, QStringLiteral("2ª Via"), QStringLiteral("ppImage7"), layout);
            });
        case LayoutRecibo::D:
            // The band grows with the descriptions, so short receipts can share a page: 5
            // descriptions give 110 + 19 = 129 mm. It is never taller than the page.
            return montaBanda(std::min(pagina, 110 + linhasFormas * 3.8), [&](FolhaRecibo &f) { montaLayoutD(f, linhasFormas); });
        case LayoutRecibo::F:
            // Leaves the switch for the code after it, where the number of payment lines decides
            // between two copies on a page and pages of their own.
            break;
        }
        // Layout F: the page and its second copy while the payment lines fit a half page.
        if (linhasFormas <= kLinhasFormasMeiaFolha)
            return montaBanda(pagina, [&](FolhaRecibo &f) {
                montaLayoutF(f, 0, QStringLiteral("ppImage9"), linhasFormas);
                montaLayoutF(f, pagina / 2, QStringLiteral("ppImage8"), linhasFormas);
            });
        // Replaces the records that the dataset is loaded from further down. It applies to all
        // receipts, so one with 3 lines also gets two full pages, one per copy, when another has
        // more than 12.
        registros = copiasEmFolhas(registros);
        return montaBanda(pagina, [&](FolhaRecibo &f) {
            // Places at most 48 lines. With 50 payments the second page uses the first two of them
            // and the rest print blank; with 20 payments, 20 are placed.
            montaLayoutF(f, 0, QStringLiteral("ppImage9"), std::min(linhasFormas, kLinhasFormasFolha));
        });
    }();
    // The company logo, read once per prompt, in each picture of the report.
    const QStringList nomesLogos = folha.logos();
    m_relatorio->OnBeforePrint = [this, nomesLogos](reports::Report &r) {
        // Read at print time and kept by the prompt. Names that are not found, or are not
        // pictures, are skipped by the cast.
        const QImage logo = logotipo();
        for (const auto &band : r.Bands())
            for (const QString &nome : nomesLogos)
                if (auto *imagem = dynamic_cast<reports::ImageElement *>(band->FindElement(nome)))
                    imagem->SetPicture(logo);
    };

    // Made after the layout, since the columns are exactly the fields that were placed. Texts in a
    // map that the layout does not show, such as the due date in layout B, are dropped here.
    m_dados = std::make_unique<dataset::MemoryDataSet>();
    for (const QString &campo : folha.campos())
        m_dados->AddFieldDef(campo, dataset::ftString, 400);
    m_dados->Open();
    for (const Registro &r : registros) {
        // The values have to follow the order of the column definitions, so both loops go through
        // the same list. A missing or empty text becomes null.
        QVariantList valores;
        for (const QString &campo : folha.campos())
            valores << (r.value(campo).isEmpty() ? QVariant() : QVariant(r.value(campo)));
        m_dados->AppendRecord(valores);
    }
    m_dados->First();
    // The report gets a plain pointer, and ownership stays with m_dados. That is why the dataset
    // is a member and lives on after this method, through the preview or the print.
    m_relatorio->SetDataSet(m_dados.get());
    return true;
}

} // namespace korva::payables
