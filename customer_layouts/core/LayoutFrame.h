#pragma once

#include "customer_layouts/core/Formatacao.h"
#include "customer_layouts/core/NotaImpressao.h"

#include "globals/U_Strings.h"
#include "platform/dotmatrix/TRDprint.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QObject;

namespace korva::customer_layouts {

using dotmatrix::TFonte;
using dotmatrix::TRDprint;

// One print: the caller's owner and report object, the invoice key and where the invoice is read.
struct ContextoImpressao
{
    QObject *owner = nullptr;
    TRDprint &rdprint;
    double sequencialNotaEntrada = 0;
    FonteNota &fonte;
};

extern const char *const MensagemLimiteItens;   // "A nota possui mais itens que o permitido!"
extern const char *const MensagemNotaNaoEncontrada; // "Nota Fiscal não encontrada para impressão."

// The header of the invoice; without one, the message and the silent abort (before any report is open).
CabecalhoNota cabecalhoOuAborta(ContextoImpressao &ctx);
CabecalhoNota cabecalhoOuAborta(const std::optional<CabecalhoNota> &cabecalho);

// Opens the report; when the kit refuses (another report is open, its message already shown) the print
// ends with the silent abort instead of placing every text on a closed report.
void abre(TRDprint &rdprint);

// Discards the report when the print leaves before closing it, so that the next print can open one.
class ReportGuard
{
public:
    explicit ReportGuard(TRDprint &rdprint) : m_rdprint(rdprint) {}
    ~ReportGuard();
    ReportGuard(const ReportGuard &) = delete;
    ReportGuard &operator=(const ReportGuard &) = delete;

private:
    TRDprint &m_rdprint;
};

// The item limit: shows the message and ends with the silent abort when `itens` exceeds `limite`.
void verificaLimite(int itens, int limite);

// A text placed at a fixed position, computed from a record (empty places nothing).
template<typename R>
struct Campo
{
    Campo(int linha_, int coluna_, std::function<QString(const R &)> texto_, TFonte fonte_ = {})
        : linha(linha_), coluna(coluna_), texto(std::move(texto_)), fonte(fonte_)
    {
    }
    int linha;
    int coluna;
    std::function<QString(const R &)> texto;
    TFonte fonte;
};

template<typename R>
void imprime(TRDprint &rd, const std::vector<Campo<R>> &campos, const R &registro, int linhaBase = 0)
{
    for (const Campo<R> &c : campos) {
        const QString t = c.texto(registro);
        if (c.fonte.isEmpty())
            rd.Imp(c.linha + linhaBase, c.coluna, t);
        else
            rd.ImpF(c.linha + linhaBase, c.coluna, t, c.fonte);
    }
}

// Builders of the column texts the form tables use.
namespace campo {

template<typename R>
auto texto(QString R::*m)
{
    return [m](const R &r) { return r.*m; };
}
template<typename R>
auto trecho(QString R::*m, int de, int ate)
{
    return [m, de, ate](const R &r) { return customer_layouts::trecho(r.*m, de, ate); };
}
template<typename R>
auto mascara(double R::*m, const char *mask)
{
    return [m, mask](const R &r) { return customer_layouts::mascara(r.*m, QString::fromLatin1(mask)); };
}
template<typename R>
auto direita(double R::*m, const char *mask, int largura)
{
    return [m, mask, largura](const R &r) {
        return globals::AlinhaDireita(customer_layouts::mascara(r.*m, QString::fromLatin1(mask)), largura);
    };
}
template<typename R>
auto cpfCnpj(QString R::*m)
{
    return [m](const R &r) { return customer_layouts::cpfCnpj(r.*m); };
}
inline auto fixo(const char *text)
{
    return [text](const auto &) { return QString::fromUtf8(text); };
}

} // namespace campo

// The text of a column that stays blank unless its value is greater than zero.
inline QString acimaDeZero(double valor, const QString &texto)
{
    return valor > 0 ? texto : QString();
}

// The sets of styles the forms use.
TFonte comp12();
TFonte expandido();

// The mask of amounts and weights.
extern const char *const MascaraValor; // "###,###,##0.00"

// Where a form places the carrier and volumes block: the carrier's line (name, freight type "1"/"2",
// plate in comp12 unless its column is 0, CPF/CNPJ), the carrier's address line (address, city, UF,
// state registration) and the volumes line (quantity as plain number, species, gross and net weight
// right-aligned in 10).
struct PosicoesTransporte
{
    int linhaTransportadora, nome, tipoFrete, placa, cgc;
    int linhaEndereco, endereco, cidade, uf, ie;
    int linhaVolumes, quantidade, especie, pesoBruto, pesoLiquido;
    bool nomeSemAcentos = false;
};

// A position on the grid; line 0: the form does not print that field.
struct Pos
{
    int linha = 0;
    int coluna = 0;
};

// The carrier and volumes block with a position per field, for forms whose fields of one group do not
// share a line.
struct PosicoesTransporteCampos
{
    Pos nome, tipoFrete, placa, cgc;
    Pos endereco, cidade, uf, ie;
    Pos quantidade, especie, pesoBruto, pesoLiquido;
    bool nomeSemAcentos = false;
};

// The item line of the forms that print the item's unit value of VALOR_UNITARIO_ITEM: code, description
// (first 40 characters), fiscal classification, tax situation and unit as they are; quantity "00#.###",
// unit value and total right-aligned in 10 and rate "#0.0", each only when greater than zero. A column
// of 0 is not printed.
std::vector<Campo<ItemNota>> linhaItem(int codigo, int descricao, int classificacao, int cst, int unidade, int quantidade,
                                       int unitario, int total, int aliquota);

// One fixed text at each of the positions (the asterisks of a page that continues).
std::vector<Campo<CabecalhoNota>> repetido(const char *texto, std::initializer_list<Pos> posicoes);

// The fields of two tables, in their order.
template<typename R>
std::vector<Campo<R>> juntos(std::vector<Campo<R>> a, const std::vector<Campo<R>> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The standard tax-calculation block at the form's two lines and five columns: ICMS base, ICMS value,
// ICMS ST base, ICMS ST value and the products total (right-aligned in 10); freight, two boxes with
// "0,00", the IPI value and the invoice total (right-aligned in 10).
std::vector<Campo<CabecalhoNota>> blocoImpostos(int linhaImpostos, int linhaTotais, const int (&colunas)[5]);
std::vector<Campo<CabecalhoNota>> blocoTransporte(const PosicoesTransporte &p);
std::vector<Campo<CabecalhoNota>> blocoTransporteCampos(const PosicoesTransporteCampos &p);

// A form that hands the invoices of some companies to another form: when `empresa` is one of them, the
// other form prints, closes and marks, and the caller then ends with the silent abort.
void despacha(ContextoImpressao &ctx, int empresa, std::initializer_list<std::pair<int, void (*)(ContextoImpressao &)>> outras);

// The end of a print: a new page after the last text (dropped by the kit when empty); with
// `setupUmaVez`, the set-up dialog when the report object has not shown it yet (Tag 0, then 1); closing;
// and (unless the form records its print otherwise) the plain marking, only when a job went to the printer (a cancelled set-up or a preview closed
// without printing leaves the invoice as it was).
void concluiImpressao(ContextoImpressao &ctx, bool setupUmaVez, bool marcaImpressa = true);

} // namespace korva::customer_layouts
