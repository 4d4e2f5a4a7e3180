// The closing blocks of the customers' transit guides (and the Dravend certificate) on the open dot-matrix
// job: totals, parties, transport, seal, copies, place and date, each at its form's position from `Col`.
#include "fiscal_services/core/CertificadoInspecao.h"
#include "globals/U_KORVA.h"
#include "globals/U_Strings.h"
#include "platform/dotmatrix/TRDprint.h"
#include "platform/formats/Numbers.h"

namespace korva::fiscal_services {

namespace {

// The plants' inspection registrations the forms carry as fixed text.
const QString RegistroTamiskGuia = QStringLiteral("1746");
// Printed after an "S.I.F." label; the Pelvrin guide shows this one twice, on rows 28 and 29.
const QString RegistroPelvrinGuia = QStringLiteral("3107");

// Writes one block: texts in the 17-pitch font, the place-and-date line in the normal one.
struct BlocoGuiaTransito
{
    // The three members are references, so the block must not outlive the report, the state and
    // the fields it was built from; the functions below keep it as a local.
    dotmatrix::TRDprint &rd;
    const EstadoCertificado &e;
    const CamposCertificado &f;

    // Columns are relative to the form and rows are not: with Col at 2, a text asked for at row
    // 24, column 25 goes to row 24, column 27. A shift of the paper is therefore corrected once,
    // in Col.
    void imp(int linha, int coluna, const QString &texto) const
    {
        rd.ImpF(linha, e.Col + coluna, texto, dotmatrix::TFonte{dotmatrix::TTipoFonte::comp17});
    }
    void normal(int linha, int coluna, const QString &texto) const
    {
        rd.ImpF(linha, e.Col + coluna, texto, dotmatrix::TFonte{dotmatrix::TTipoFonte::normal});
    }
    QString peso() const { return globals::AlinhaDireita(formats::FormatFloat(QStringLiteral(",0.000"), e.Total_Peso), 15); }
    QString quantidade() const { return globals::AlinhaDireita(formats::FormatFloat(QStringLiteral(",0.00"), e.Total_Quantidade), 10); }
    QString graus() const { return f.grau1 + QLatin1Char(' ') + f.grau2; }
    // There is no blank before the hyphen: "ABC" with SIF "12" prints as "ABC- S.I.F 12".
    QString origem() const { return f.estabelecimentoOrigem + QStringLiteral("- S.I.F ") + f.sif; }
    // Two is a minimum width: 3 copies print as "03", 12 as "12", and a longer number is not cut.
    QString vias() const { return QStringLiteral("%1").arg(f.vias, 2, 10, QLatin1Char('0')); }
    // A seal time that was not filled in is an invalid QTime, whose text is empty, so the position
    // receives an empty text.
    QString hora() const { return f.horaLacre.toString(QStringLiteral("hh:mm")); }
    QString cidadeVirgula() const { return globals::AlinhaDireita(f.cidade, 24) + QLatin1Char(','); }
    // Without "DIVERSOS" the consignee comes from the state gathered while printing, while the
    // destination below comes from the window's field and not from Destino_Ini.
    QString consignatario() const { return e.ImprimeDiversos ? QStringLiteral("DIVERSOS") : e.Consignatario_Ini; }
    QString destino() const { return e.ImprimeDiversos ? QStringLiteral("DIVERSOS") : f.destino; }
    // The transport: the clerk's text, or the company's road line when the form prints the company's data.
    void transporte(int linha, int coluna, int linhaDados, int colunaDados) const
    {
        // Just one of the two positions is written. A form with a single place for both texts
        // passes the same row and column twice, and then only the "Rodoviário - " prefix differs.
        if (f.imprimeDados)
            imp(linhaDados, colunaDados, QStringLiteral("Rodoviário - ") + f.meioTransporte);
        else
            imp(linha, coluna, f.meioTransporte);
    }
    // The totals line: the invoices, the series, the weight, the quantity and the degrees.
    void totais(int linha, int notas, int serie, int peso, int qtde, int graus) const
    {
        // The last five arguments are columns, in the order notes, series, weight, quantity,
        // degrees. Two of them hide the methods of the same name, which is why those are called
        // through `this->`.
        imp(linha, notas, f.notas);
        imp(linha, serie, f.serie);
        imp(linha, peso, this->peso());
        imp(linha, qtde, quantidade());
        imp(linha, graus, this->graus());
    }
    void data(int linha, int dia, int mes, int ano, const QDate &d, bool anoCurto = false) const
    {
        // Day, month name and year go to separate columns of the form. The date has to be valid:
        // an invalid one gives empty day and year texts and passes month 0 to NomeMes. With
        // `anoCurto`, 2025 prints as "25".
        normal(linha, dia, d.toString(QStringLiteral("dd")));
        normal(linha, mes, globals::NomeMes(d.month()));
        normal(linha, ano, d.toString(anoCurto ? QStringLiteral("yy") : QStringLiteral("yyyy")));
    }
};

// Serves both Dravend forms, so a position changed here moves on the certificate and on the guide
// alike. It prints notes, series and degrees but no weight or quantity, so it places the texts
// itself and does not use totais().
void blocoDravend(dotmatrix::TRDprint &rd, const EstadoCertificado &e, const CamposCertificado &f)
{
    const BlocoGuiaTransito b{rd, e, f};
    b.imp(38, 25, f.notas);
    b.imp(38, 83, f.serie);
    b.imp(38, 135, b.graus());
    b.imp(41, 34, f.pontoEmbarque);
    b.imp(41, 101, f.remetente);
    b.imp(43, 100, f.embarcador);
    // This form shows the origin only when the company's data is not printed; the Tamisk, Selvo
    // and Pelvrin blocks write it in both cases.
    if (!f.imprimeDados)
        b.imp(43, 41, b.origem());
    b.imp(42, 103, b.consignatario());
    b.transporte(44, 33, 44, 33);
    b.imp(44, 98, b.destino());
    b.imp(45, 48, b.hora());
    b.imp(46, 30, f.numeroLacre);
    b.imp(47, 99, b.vias());
    b.normal(51, 68, b.cidadeVirgula());
    b.data(51, 114, 125, 151, f.data);
}

} // namespace

void ImprimeTotaisCertificadoSanitarioDravend(dotmatrix::TRDprint &rd, const EstadoCertificado &e, const CamposCertificado &f)
{
    blocoDravend(rd, e, f);
}

void ImprimeTotaisGuiaTransitoDravend(dotmatrix::TRDprint &rd, const EstadoCertificado &e, const CamposCertificado &f)
{
    blocoDravend(rd, e, f);
}

void ImprimeTotaisGuiaTransitoTamisk(dotmatrix::TRDprint &rd, const EstadoCertificado &e, const CamposCertificado &f)
{
    const BlocoGuiaTransito b{rd, e, f};
    // Chooses between two layouts of the same guide. Rows 24 and 26 are common to both; further
    // down most fields of the metodo C form stand two rows higher, for example the seal time on
    // row 28 instead of 30 and the copies on row 29 instead of 31.
    const bool c = f.metodoC;
    if (c)
        b.totais(23, 25, 55, 71, 92, 107);
    else
        b.totais(23, 32, 60, 76, 97, 113);
    b.imp(24, 31, f.pontoEmbarque);
    b.imp(24, 95, f.remetente);
    b.imp(26, 97, f.embarcador);
    b.imp(26, 41, b.origem());
    if (f.imprimeDados) {
        b.imp(26, 37, f.cidade);
        b.imp(26, 103, f.nomeEmpresa);
    }
    if (c) {
        b.imp(25, 28, QStringLiteral("TAMISK"));
        b.imp(25, 98, b.consignatario());
    } else {
        b.imp(27, 33, QStringLiteral("TAMISK"));
        b.imp(27, 103, b.consignatario());
    }
    b.imp(28, 47, QStringLiteral("S.I.F. ") + RegistroTamiskGuia);
    if (f.imprimeDados)
        b.imp(28, 103, f.nomeEmpresa);
    // Only the clerk's text follows the layout, at row 27 or 28; the company's road line goes to
    // row 29, column 39, in both.
    b.transporte(c ? 27 : 28, c ? 30 : 35, 29, 39);
    // Several destinations: "DIVERSOS" where the metodo C form has its destination.
    if (e.ImprimeDiversos)
        b.imp(27, 92, QStringLiteral("DIVERSOS"));
    else
        b.imp(c ? 27 : 29, c ? 92 : 96, f.destino);
    b.imp(c ? 28 : 30, c ? 40 : 47, b.hora());
    b.imp(c ? 28 : 30, c ? 96 : 100, f.numeroLacre);
    b.imp(c ? 29 : 31, c ? 80 : 87, b.vias());
    // The city is written on the metodo C form only; the other layout gets the date alone.
    if (c) {
        b.normal(32, 25, b.cidadeVirgula());
        b.data(32, 77, 95, 126, f.data);
    } else {
        b.data(34, 94, 106, 135, f.data);
    }
}

void ImprimeTotaisGuiaTransitoTamiskSelvo(dotmatrix::TRDprint &rd, const EstadoCertificado &e, const CamposCertificado &f)
{
    const BlocoGuiaTransito b{rd, e, f};
    // Here the choice moves less than in the Tamisk guide: the columns of the seal time and the
    // copies, and the place-and-date line. The rows stay the same.
    const bool c = f.metodoC;
    // The series and the weight stand where the metodo C form has them in both variants.
    b.totais(24, 25, 55, 71, 92, 107);
    b.imp(26, 26, f.pontoEmbarque);
    b.imp(26, 87, f.remetente);
    // Names are cut to 35 characters, as is the company's name further down; shorter ones are
    // unchanged.
    b.imp(28, 87, f.embarcador.left(35));
    b.imp(28, 27, b.origem());
    if (f.imprimeDados)
        b.imp(28, 37, f.cidade);
    b.imp(27, 26, QStringLiteral("TAMISK"));
    // "DIVERSOS" starts at column 90 and a single consignee at 87, so the shared consignatario(),
    // which returns only the text, does not fit here.
    if (e.ImprimeDiversos)
        b.imp(27, 90, QStringLiteral("DIVERSOS"));
    else
        b.imp(27, 87, e.Consignatario_Ini);
    if (f.imprimeDados)
        b.imp(28, 103, f.nomeEmpresa.left(35));
    b.transporte(29, 26, 29, 26);
    b.imp(29, 87, b.destino());
    b.imp(30, c ? 30 : 50, b.hora());
    b.imp(30, 87, f.numeroLacre);
    b.imp(31, c ? 56 : 60, b.vias());
    if (c) {
        b.normal(34, 23, b.cidadeVirgula());
        // The metodo C form takes a two-digit year, so 2025 is written as "25"; the other one
        // takes four digits.
        b.data(34, 70, 93, 117, f.data, true);
    } else {
        b.data(34, 75, 95, 120, f.data);
    }
}

void ImprimeTotaisGuiaTransitoPelvrin(dotmatrix::TRDprint &rd, const EstadoCertificado &e, const CamposCertificado &f)
{
    const BlocoGuiaTransito b{rd, e, f};
    // Same columns as the Selvo guide except the quantity, which stands at 89 instead of 92.
    b.totais(24, 25, 55, 71, 89, 107);
    b.imp(27, 28, f.pontoEmbarque);
    b.imp(27, 88, f.remetente);
    b.imp(29, 90, f.embarcador);
    // What the clerk typed replaces the whole origin line, without a SIF added to it. Trimming
    // serves only the test: blanks alone count as nothing typed, while other text is printed as
    // entered.
    b.imp(29, 36, f.estabelecimentoInformado.trimmed().isEmpty() ? b.origem() : f.estabelecimentoInformado);
    if (f.imprimeDados) {
        b.imp(29, 37, f.cidade);
        b.imp(29, 103, f.nomeEmpresa);
    }
    b.imp(28, 26, QStringLiteral("PELVRIN - S.I.F.: ") + RegistroPelvrinGuia);
    b.imp(28, 90, b.consignatario());
    b.imp(29, 47, QStringLiteral("S.I.F. ") + RegistroPelvrinGuia);
    if (f.imprimeDados)
        b.imp(29, 103, f.nomeEmpresa);
    b.transporte(30, 27, 30, 39);
    b.imp(30, 87, b.destino());
    b.imp(31, 38, b.hora());
    b.imp(31, 89, f.numeroLacre);
    b.imp(32, 78, b.vias());
    b.normal(35, 28, b.cidadeVirgula());
    // The other forms pass `data` here. A change to the window's date therefore does not alter
    // this guide, which needs `dataEmissao` filled.
    b.data(35, 73, 96, 121, f.dataEmissao);
}

} // namespace korva::fiscal_services
