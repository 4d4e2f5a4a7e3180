/*
 * Runs the database and printing actions of the entry-invoice list without touching widgets. Plain
 * statements go through consulta, which builds a new query for each call, and the readers fall
 * back on fixed defaults when there is no row. The NF-e generator and the print routine look-up
 * are process-wide slots filled from outside, and their use raises while they are empty.
 * passosImpressao and CancelamentoPeloEmissor decide from their arguments alone, so they can be
 * called without a database.
 */
#include "entry_invoice/core/NotaEntradaAcoes.h"

#include "entry_invoice/core/NotaEntradaPesquisa.h"
#include "globals/ErroRotina.h"
#include "globals/U_KORVA.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

using namespace korva::globals;

namespace korva::entry_invoice {

using namespace korva;

namespace {

// A statement on "Data_Base" with its parameters, opened (`abre`) or run; the query is given back for its
// rows or its outputs.
std::unique_ptr<dataset::Query> consulta(const QString &sql, const std::vector<std::pair<QString, QVariant>> &valores, bool abre)
{
    auto q = std::make_unique<dataset::Query>();
    q->SQL().SetText(sql);
    // Values go in after the text, since parameters are found by the names in it, and before the
    // statement runs.
    for (const auto &[nome, valor] : valores)
        q->ParamByName(nome).SetValue(valor);
    if (abre)
        q->Open();
    else
        q->ExecSQL();
    return q;
}

std::unique_ptr<dataset::Query> executa(const QString &sql, const std::vector<std::pair<QString, QVariant>> &valores)
{
    return consulta(sql, valores, false);
}

std::unique_ptr<dataset::Query> abre(const QString &sql, const std::vector<std::pair<QString, QVariant>> &valores)
{
    return consulta(sql, valores, true);
}

FabricaGeradorNFe &fabricaNFe()
{
    static FabricaGeradorNFe f;
    return f;
}

LocalizadorRotinaImpressao &localizador()
{
    static LocalizadorRotinaImpressao l;
    return l;
}

} // namespace

bool vNotaImportadaXML = false;

void MarcaNotaSuprimento(bool ligado)
{
    // The digit is written into the text instead of bound; coming from a bool, it can be just 1 or
    // 0.
    executa(QStringLiteral("Begin \n  Korva_mat.pkg_nota_entrada.set_nota_suprimento(%1);\ncommit;\nEnd;").arg(ligado ? 1 : 0), {});
}

LegendaSituacao DescricaoSituacaoTelas(const QString &letra)
{
    auto q = std::make_unique<dataset::Query>();
    q->SQL().SetText(QStringLiteral("BEGIN KORVA_NFE.DESCRICAO_SITUACAO_TELAS(:SITUACAO, :COR_LABEL); END;"));
    // SITUACAO goes in as the letter and comes back as the caption, hence the in/out direction and
    // the second reading after ExecSQL. The query is built here because executa sets values but
    // neither types nor directions.
    dataset::Param &situacao = q->ParamByName(QStringLiteral("SITUACAO"));
    situacao.SetDataType(dataset::ftString);
    situacao.SetParamType(dataset::ptInputOutput);
    situacao.SetValue(letra);
    dataset::Param &cor = q->ParamByName(QStringLiteral("COR_LABEL"));
    cor.SetDataType(dataset::ftString);
    cor.SetParamType(dataset::ptOutput);
    q->ExecSQL();
    return LegendaSituacao{situacao.AsString(), corDoNome(cor.AsString())};
}

ParametrosComerciais LeParametrosComerciais(double codigoEmpresa)
{
    auto q = abre(QStringLiteral("SELECT /*PRG#1753*/ UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE, TIPO_EMISSOR, "
                                 "NVL(ATIVAR_INTEGRACAO_MULTI_CTE,0) ATIVAR_INTEGRACAO_MULTI_CTE, FLUXO_ENTRADA\n"
                                 "  FROM KORVA_VEN.PARAMETROS\n"
                                 " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                  {{QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa}});
    ParametrosComerciais p;
    // The zeros returned here count as settings: a utiliza_nfe of 0 makes passosImpressao choose
    // the customer routine alone.
    if (q->IsEmpty())
        return p;
    p.utiliza_nfe = int(q->FieldByName(QStringLiteral("UTILIZA_NFE")).AsInteger());
    p.tipo_ambiente = int(q->FieldByName(QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE")).AsInteger());
    p.tipo_emissor = int(q->FieldByName(QStringLiteral("TIPO_EMISSOR")).AsInteger());
    p.ativar_integracao_multi_cte = int(q->FieldByName(QStringLiteral("ATIVAR_INTEGRACAO_MULTI_CTE")).AsInteger());
    p.fluxo_entrada = q->FieldByName(QStringLiteral("FLUXO_ENTRADA")).AsString();
    return p;
}

int UtilizaConsoleDivergencia(double codigoEmpresa)
{
    auto q = abre(QStringLiteral("SELECT /*PRG#1753*/ UTILIZA_CONSOLE_DIVERGENCIA FROM KORVA_MAT.NOTA_ENTRADA_PARAMETROS "
                                 "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                  {{QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa}});
    return q->IsEmpty() ? 0 : int(q->Fields(0).AsInteger());
}

FabricaGeradorNFe SetFabricaGeradorNFe(FabricaGeradorNFe fabrica)
{
    return std::exchange(fabricaNFe(), std::move(fabrica));
}

std::unique_ptr<GeradorNFe> CriaGeradorNFe(QObject *owner)
{
    // An absent factory and one that yields nullptr are refused alike, so the caller can use the
    // result without a null test.
    std::unique_ptr<GeradorNFe> gerador = fabricaNFe() ? fabricaNFe()(owner) : nullptr;
    if (!gerador)
        throw ErroRotina(QStringLiteral("Gerador de NF-e não disponível."));
    return gerador;
}

LocalizadorRotinaImpressao SetLocalizadorRotinaImpressao(LocalizadorRotinaImpressao novo)
{
    return std::exchange(localizador(), std::move(novo));
}

void ExecutaRotinaImpressao(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencialNotaEntrada)
{
    const QString nome = LeConfiguracao(QStringLiteral("imprime_nota_entrada")).toString().trimmed();
    if (nome.isEmpty())
        throw ErroCarregandoDll(QStringLiteral("erro tratado"));
    // A missing look-up acts like one that does not know the name: both give nullptr and end in
    // the same error as an empty configuration.
    const RotinaImpressaoNota rotina = localizador() ? localizador()(nome) : nullptr;
    if (!rotina)
        throw ErroCarregandoDll(QStringLiteral("erro tratado"));
    rotina(owner, rdprint, sequencialNotaEntrada);
}

PassosImpressao passosImpressao(int utilizaNfe, int tipoAmbiente, int imprimeNota)
{
    PassosImpressao p;
    // With arguments 1, 2, 1 the NF-e is generated and the customer routine runs as well; 1, 1, 0
    // gives just the warning; 0 as the first runs the customer routine alone. A first argument
    // other than 0 or 1 leaves the three steps off.
    if (utilizaNfe == 1) {
        p.gerarNFe = imprimeNota == 1;
        p.avisoCategoria = !p.gerarNFe;
    }
    p.rotinaCliente = utilizaNfe == 0 || (utilizaNfe == 1 && tipoAmbiente == 2);
    return p;
}

QString avisoCategoriaNaoImprime(const QString &sequencialCategoria)
{
    return QStringLiteral("Não foi possível gerar o arquivo NF-e!\rA opção Imprime notas do cadastro de Categoria de nota de "
                          "entrada, codigo ") +
           sequencialCategoria + QStringLiteral(", deve ser marcada.");
}

int EmitenteNotaFiscal(int sequencialNota)
{
    auto q = abre(QStringLiteral("SELECT /*PRG#1753*/ EMITENTE\n  FROM KORVA_NFE.NOTA_FISCAL\n WHERE SEQUENCIAL_NOTA = :SEQUENCIAL_NOTA"),
                  {{QStringLiteral("SEQUENCIAL_NOTA"), sequencialNota}});
    // The 1 given for a missing document fails the emitente == 0 test of CancelamentoPeloEmissor,
    // so such an invoice is not taken as the company's own.
    return q->IsEmpty() ? 1 : int(q->Fields(0).AsInteger());
}

bool CancelamentoPeloEmissor(int utilizaNfe, int tipoAmbiente, int tipoEmissor, int emitente)
{
    // All four conditions must hold; a tipoAmbiente of 2, for which passosImpressao keeps the
    // customer routine, gives false here.
    return utilizaNfe == 1 && tipoAmbiente == 1 && tipoEmissor == 1 && emitente == 0;
}

void CancelaNotaSuprimentos(int sequencialNota)
{
    // The COMMIT is part of the block, so a caller cannot roll the cancellation back afterwards.
    executa(QStringLiteral("Begin\n   KORVA_MAT.PKG_NOTA_ENTRADA.CANCELA_NOTA_SUPRIMENTOS(:SEQUENCIAL_NOTA);\nCOMMIT;\nEND;"),
            {{QStringLiteral("SEQUENCIAL_NOTA"), sequencialNota}});
}

} // namespace korva::entry_invoice
