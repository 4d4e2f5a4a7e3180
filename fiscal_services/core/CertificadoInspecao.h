#pragma once

// The sanitary certificate and the transit guide of an outgoing invoice, printed by a dot-matrix printer on
// the customer's pre-printed form: the printing parameters of the company, the invoice's products, the page
// set-up each customer routine needs, the totals block of the certificate and the look-up of the customer
// routine the configuration names.

#include "platform/dotmatrix/TRDprint.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace korva::db {
class Connection;
}

namespace korva::fiscal_services {

// The page of a customer routine; an empty member keeps what the report object had.
struct PaginaCertificado
{
    int linhas = 44;
    std::optional<int> colunas;
    std::optional<korva::dotmatrix::TLinha> linhasPorPolegada;
    std::optional<korva::dotmatrix::TSize> pitch;
    bool operator==(const PaginaCertificado &) const = default;
};

// The page of the transit guide routine of that name (trimmed); `layoutComestivel` only matters for the
// routines whose page depends on the products being edible (see guiaVerificaComestivel).
PaginaCertificado paginaGuiaTransito(const QString &rotina, int layoutComestivel);
PaginaCertificado paginaCertificadoSanitario(const QString &rotina);
// Whether the guide routine's page needs the edible check first.
bool guiaVerificaComestivel(const QString &rotina);
void aplicaPagina(korva::dotmatrix::TRDprint &rd, const PaginaCertificado &pagina);

// The company's printing parameters (KORVA_VEN.PARAMETROS).
struct ParametrosCertificado
{
    QString serie = QStringLiteral("1");
    QString graus = QStringLiteral("0");
    int vias = 3;
    bool informarNumeroSif = false;
    bool imprimeDados = false; // the company's data instead of the establishment of origin
};
ParametrosCertificado leParametrosCertificado(korva::db::Connection &c, double codigoEmpresa);
// SIF of the company, empty when null or missing.
QString sifEmpresa(korva::db::Connection &c, const QVariant &codigoEmpresa);

// One product and unit of the invoice, with the invoice-wide values every row carries.
struct LinhaCertificado
{
    QString descricao, volume1, volume2, naturezaVolume;
    QString pontoEmbarque, cidade, enderecoOrigem, remetente, embarcador, marca, sif;
    QString consignatario, destino, enderecoDestino, notas;
    double produto = 0; // 0 when the item has no product
    double quantidade = 0, peso = 0;
    int quantidadeTotal = 0;
    double pesoTotal = 0;
    QDate dataEmissao;
    QString codigoProdutoSif; // the product's code "/" the company's SIF (codigoProdutoSif only)
};
// The products of the invoice (SEQUENCIAL_NOTA_SAIDA) in situation 'I', ordered by description; empty when
// it has none. With `codigoProdutoSif` (the statement of the guide "ex_impressao_guia_transito_morvath") the
// rows are also grouped by the product's code, carried with the SIF, and carry no issue date.
std::vector<LinhaCertificado> relatorioCertificado(korva::db::Connection &c, double sequencialNotaSaida, bool codigoProdutoSif = false);
// The routine name of the guide whose products are read with their code and SIF.
inline constexpr const char *RotinaGuiaCodigoProdutoSif = "ex_impressao_guia_transito_morvath";
// COMESTIVEL (0 when null) of the first of the distinct values over the products of the invoices numbered
// `notaSaida`; nullopt when they have no products.
std::optional<int> produtoComestivel(korva::db::Connection &c, double notaSaida);

// Each carriage return and line feed of the line as a blank.
QString RemoveChar(const QString &linha);

// What the customer routines fill while they print.
struct EstadoCertificado
{
    int Col = 0;
    double Total_Quantidade = 0, Total_Peso = 0, Total_Formulario_Qtde = 0, Total_Formulario_Peso = 0;
    QString Consignatario_Ini, Consignatario_Fim, Destino_Ini, Destino_Fim;
    bool ImprimeDiversos = false, ChecouDiversos = false;
    int layout_comestivel = 0;
    // The final consignee and destination from the row; on the first call only, "DIVERSOS" is decided.
    void VerificaDiversos(const LinhaCertificado &linha);
};

// The window's fields the closing part of a form prints.
struct CamposCertificado
{
    QString notas, serie, grau1, grau2, pontoEmbarque, remetente, embarcador, destino;
    QString cidade, nomeEmpresa; // of the selected invoice's company
    QString meioTransporte, numeroLacre;
    QTime horaLacre;
    int vias = 0;
    bool imprimeDados = false;
    bool metodoC = false; // "calculo_faturamento" = "METODO_C"
    QDate data;
    // The guides' origin line: the establishment of origin, the SIF typed (EdtSif) and what the clerk typed
    // as the establishment (edtEstabelecimentoOrigem, which one guide prints instead); the invoice's issue date.
    QString estabelecimentoOrigem, sif, estabelecimentoInformado;
    QDate dataEmissao;
};
// The totals and closing part of the sanitary certificate on the open report.
void ImprimeTotaisCertificadoSanitario(korva::dotmatrix::TRDprint &rd, const EstadoCertificado &estado, const CamposCertificado &campos);
// The same for the other customers' forms (CertificadoInspecaoGuias.cpp): the Dravend certificate and guide
// (one form), the Tamisk guide and its Selvo variant (both with the "METODO_C" positions), the Pelvrin guide
// (dated with the invoice's issue date).
void ImprimeTotaisCertificadoSanitarioDravend(korva::dotmatrix::TRDprint &rd, const EstadoCertificado &estado, const CamposCertificado &campos);
void ImprimeTotaisGuiaTransitoDravend(korva::dotmatrix::TRDprint &rd, const EstadoCertificado &estado, const CamposCertificado &campos);
void ImprimeTotaisGuiaTransitoTamisk(korva::dotmatrix::TRDprint &rd, const EstadoCertificado &estado, const CamposCertificado &campos);
void ImprimeTotaisGuiaTransitoTamiskSelvo(korva::dotmatrix::TRDprint &rd, const EstadoCertificado &estado, const CamposCertificado &campos);
void ImprimeTotaisGuiaTransitoPelvrin(korva::dotmatrix::TRDprint &rd, const EstadoCertificado &estado, const CamposCertificado &campos);

// The outgoing invoice of an NF-e of the managers' selection: its company, key and number; nullopt when the NF-e
// has no outgoing invoice.
struct NotaSaidaCertificado
{
    double codigoEmpresa = 0, sequencialNotaSaida = 0, notaSaida = 0;
};
std::optional<NotaSaidaCertificado> notaSaidaDaNFe(korva::db::Connection &c, double idNotaFiscal);

// The messages of the window.
inline constexpr const char *ErroCertificadoNaoExecutado = "Não foi possível executar a impressão do(s) certificado(s) sanitário!";
inline constexpr const char *ErroGuiaNaoExecutada = "Não foi possível executar a impressão da(s) guia(s) de transito!";

// A customer print routine, called with the window.
using RotinaCertificado = std::function<void(QObject *janela)>;
using LocalizadorRotinaCertificado = std::function<RotinaCertificado(const QString &nome)>;
// Puts the look-up of the module's print routines in place and gives back the one it replaces. Without one
// no name is found.
LocalizadorRotinaCertificado SetLocalizadorRotinaCertificado(LocalizadorRotinaCertificado localizador);
// Runs the routine the trimmed name stands for; a blank name or no such routine raises ErroCarregandoDll
// ("erro tratado").
void executaRotinaCertificado(const QString &nome, QObject *janela);

} // namespace korva::fiscal_services
