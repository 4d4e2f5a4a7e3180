#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The freight letter both consoles print for a CT-e carried by a subcontracted carrier: the payment order
// handed to the driver. A letter is new until its first issue record (KORVA_FIS.CTE_CARTA_FRETE_EMISSAO);
// an issued letter is printed again with its values only by a user of KORVA_FIS.PARAMETROS_USUARIO_2VIA,
// otherwise marked "Sem Valor".

// The key lists of the run: the selected CT-e whose letter was issued before, and the new ones.
inline constexpr int ChaveCartaFreteImpressa = 5;
inline constexpr int ChaveCartaFreteNova = 6;

struct VeiculoCartaFrete
{
    QString codigo, marca, placa, cidade, uf;
};

struct ParteCartaFrete
{
    QString nome, fantasia, documento, inscricao, logradouro, numero, endereco, cep, cidade, uf, fone;
};

// One letter as it prints (Q_CartaFrete / Q_CartaFreteImpressa): a CT-e with several drivers or cargo
// lines gives one per combination.
struct LinhaCartaFrete
{
    double sequencialCartaFrete = 0, idCte = 0, idCteViagem = 0, emitenteIdEntidade = 0;
    QString serie, numeroDocumento, chaveAcesso;
    // The series followed by the number, read as one number, thirteen digits with leading zeros.
    QString numeroCartaFrete;
    QDate dataEmissao;
    QString registroCiot;
    double totalSubcontratacao = 0, valorCombinado = 0, quantidadeEntregue = 0, percentualTolerancia = 0, outrosDescontos = 0;
    QString tipoTolerancia;
    double valorSeguro = 0, valorPedagio = 0, valorInss = 0, valorSestSenat = 0, valorIrrf = 0, adiantamento = 0;
    // Subcontracted total less INSS, SEST/SENAT, advance, toll, IRRF and insurance (the other discounts stay).
    double saldoReceber = 0;
    // The employee of the connected database user.
    QString funcionario;
    // The emitter: street + " - " + number, and CEP + " - " + town + " - " + state.
    ParteCartaFrete emitente;
    QString emitenteLogradouroCompleto, emitenteCepCompleto;
    int tomadorPapel = 0;
    ParteCartaFrete tomador;
    ParteCartaFrete motorista;
    QString motoristaRg, motoristaCnh, motoristaValidadeCnh, numeroPis;
    ParteCartaFrete subcontratado;
    QString expedidor, recebedor, produtoPredominante, quantidade, notasFiscais;
    double valorTotalCarga = 0, valorPrestacaoServicoTotal = 0;
    std::array<VeiculoCartaFrete, 4> veiculos;
};

// The letters of the selected CT-e (key list 1) listed under `chave` (5 issued, 6 new), by CT-e; CT-e whose
// subcontracted carrier is the company's own fleet (a carrier whose CPF/CNPJ is a company's CNPJ) are left
// out. Everything is read in one statement per part (letters, drivers, cargo, documents, vehicles).
std::vector<LinhaCartaFrete> cartasFrete(korva::db::Connection &c, int chave);

// The letter number of a series and number: "1" and "123" give "0000000001123".
QString numeroCartaFrete(const QString &serie, const QString &numero);

// A selected CT-e as the run sees it (Q_CTeSelecionado).
struct CTeCartaFrete
{
    double idCte = 0;
    QString situacao, numeroDocumento;
    int formaEmissao = 1;
    bool impressa = false;
};
// The selected CT-e of the grid as the freight letter needs them: `impressa` when the letter has an issue
// record. Key list 1 must hold the selection.
QList<CTeCartaFrete> ctesSelecionadosCartaFrete(korva::db::Connection &c);

// Where each selected CT-e goes: a CT-e in Normal issue (form 1) not authorised is refused with its
// warning; the others to the issued or the new letters.
struct SeparacaoCartaFrete
{
    QList<qint64> impressas, novas;
    QStringList avisos;
};
SeparacaoCartaFrete separaCartasFrete(const QList<CTeCartaFrete> &ctes);

// Whether the connected user may issue an issued letter again with its values.
bool possuiSegundaViaCartaFrete(korva::db::Connection &c);
// One issue record of the letter (user, server date and time), committed at once.
void registrarEmissaoCartaFrete(korva::db::Connection &c, double sequencialCartaFrete);
// The question of a second copy: "Carta Frete  Nº [120, 121] já impressa." and "Deseja reimprimir?".
QString perguntaReimpressaoCartaFrete(const std::vector<LinhaCartaFrete> &cartas);
// Whether the carrier (the CT-e's emitter entity) asks for its letters without the company header.
bool retirarCabecalhoCartaFrete(korva::db::Connection &c, double emitenteIdEntidade);

// What a letter shows besides its data, decided for each letter from its own CIOT and carrier.
struct TextosCartaFrete
{
    QStringList memo1, memo2, memo3;
    QString contrato, rodoviario; // pplblcontrato, ppLabel278
    bool contratoVisivel = true;
    // The logos, the emitter's data and the section titles (ADIANTAMENTO DE FRETE, MOTORISTA, ppLabel278).
    bool cabecalhoVisivel = true;
};
TextosCartaFrete textosCartaFrete(const LinhaCartaFrete &carta, bool retirarCabecalho);

// The entry invoices of the letters (KORVA_FIS.PKG_CTE.GERAR_NOTA_ENTRADA_CARTA_FRETE), new and issued, each
// only when no entry invoice has its letter yet. Each CT-e once; errors reach the caller.
void geraNotaEntradaCartaFrete(korva::db::Connection &c, const std::vector<LinhaCartaFrete> &novas,
                               const std::vector<LinhaCartaFrete> &impressas);

} // namespace korva::edoc_manager
