/*
 * Closes or reopens an entry invoice and stores the outcome in a single transaction. executa runs
 * the checks, which refuse by dialog and abort, and then gravaComRestauracao writes the database
 * side, sets the record's situation and calls the context's save. While that save runs,
 * fechamentoAtual points at the action, so that its commit call-back can reach aoGravar, which
 * sends the recipient's confirmation and the web hook; a failure there undoes the whole action.
 * The checks leave their decisions in members (m_vinculo, m_origem, m_confirmar) that the writing
 * steps read later, so the order of the calls matters.
 */
#include "entry_invoice/core/FechamentoNota.h"

#include "edoc/core/EdocComponentes.h"
#include "edoc/core/RetornoSefaz.h"
#include "entry_invoice/core/ConferenciaNota.h"
#include "entry_invoice/core/ListaChavesSessao.h"
#include "entry_invoice/core/ParcelasNota.h"
#include "entry_invoice/core/TributacaoNota.h"
#include "globals/U_KORVA.h"
#include "items/core/CustoUnitario.h"
#include "items/core/CustoUnitarioLegado.h"
#include "items/core/ItemEntrada.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/formats/Numbers.h"

#include <QHash>

#include <cmath>

namespace korva::entry_invoice {

using db::Params;
using db::ParamType;

// --- Small rules ----------------------------------------------------------------------------------------------

QString textoAcao(AcaoNota acao)
{
    return acao == AcaoNota::Fechar ? QStringLiteral("Fechar") : QStringLiteral("Reabrir");
}

// Mandatory divergences outrank warnings: with both flags set the result is "D", and "V" needs
// warnings alone. Only "F" counts as closed for the web hook and for the divergence list.
SituacaoFechamento situacaoDoFechamento(bool obrigatorias, bool advertencias)
{
    if (obrigatorias)
        return {QStringLiteral("D"), QStringLiteral("DIVERGÊNCIAS")};
    if (advertencias)
        return {QStringLiteral("V"), QStringLiteral("ADVERTÊNCIAS")};
    return {QStringLiteral("F"), QStringLiteral("FECHADA")};
}

// The arguments are counts of the invoice's items that fall in a closed period, and an empty text
// means the reopening may go on. Counts of 3 and 0 give the text that names ICMS/IPI alone.
QString mensagemApuracaoFechada(int itensIcmsIpi, int itensPisCofins)
{
    if (itensIcmsIpi > 0 && itensPisCofins > 0)
        return QStringLiteral("Não é possível reabrir a nota porque as Apurações ICMS/IPI e PIS/COFINS deste período já estão fechadas. "
                              "Por favor, reabra as apurações para prosseguir com a reabertura da Nota!");
    if (itensIcmsIpi > 0)
        return QStringLiteral("Não é possível reabrir a nota porque a Apuração ICMS/IPI deste período já está fechada. "
                              "Por favor, reabra a apuração para prosseguir com a reabertura da Nota!");
    if (itensPisCofins > 0)
        return QStringLiteral("Não é possível reabrir a nota porque a Apuração PIS/COFINS deste período já está fechada. "
                              "Por favor, reabra a apuração para prosseguir com a reabertura da Nota!");
    return {};
}

// An empty result means nothing stands against the close; verificaAutoridade asks for the text
// only after it has ruled out Autorizada.
QString mensagemSituacaoAutoridade(const QString &notaEntrada, const QString &chave, const ConsultaAutoridade &c)
{
    const QString inicio = QStringLiteral("Nota de Entrada ") + notaEntrada + QStringLiteral(", Chave de Acesso ") + chave;
    switch (c.situacao) {
    case SituacaoConsulta::Autorizada:
        return {};
    case SituacaoConsulta::Cancelada:
    case SituacaoConsulta::Denegada:
        return inicio + QStringLiteral(" não pode ser fechada, pois encontra-se com a situação na sefaz de: ") + c.descricao + QLatin1Char('!');
    case SituacaoConsulta::Falha:
        break;
    }
    QString motivo = c.motivo.trimmed();
    // Code and reason are joined only when both are there: "999" with "Rejeitado" gives "999 -
    // Rejeitado", "999" alone stays as it is, and with neither the text falls back to "sem
    // resposta".
    if (!c.codigo.trimmed().isEmpty())
        motivo = c.codigo.trimmed() + (motivo.isEmpty() ? QString() : QStringLiteral(" - ") + motivo);
    return inicio + QStringLiteral(" não pode ser fechada, pois a situação na sefaz não foi confirmada: ") +
           (motivo.isEmpty() ? QStringLiteral("sem resposta") : motivo) + QLatin1Char('!');
}

// Sorts the answer by exclusion: a blank code is a failed consultation, two lists are refusals,
// and the rest lets the close go on. Autorizada here therefore means "nothing against it", not a
// proven authorisation.
SituacaoConsulta SituacaoConsultaFechamento(const QString &cStat)
{
    const QString s = cStat.trimmed();
    if (s.isEmpty())
        return SituacaoConsulta::Falha;
    // Cancelled: 101, 135, 151 and 155 (cancellation homologated, by event, late) and 653 (cancelled, the
    // document no longer kept). Denied: 110, 301, 302, 303 (denial of use) and 205 (denied in the authority's
    // base); a denied NF-e has no fiscal validity either.
    if (QStringList{"101", "135", "151", "155", "653"}.contains(s))
        return SituacaoConsulta::Cancelada;
    if (QStringList{"110", "205", "301", "302", "303"}.contains(s))
        return SituacaoConsulta::Denegada;
    // Any other answer (an authorisation, a duplicate, a document the authority does not hold, a service
    // out of order) says nothing against the document.
    return SituacaoConsulta::Autorizada;
}

// The strict counterpart of SituacaoConsultaFechamento: only these two codes count as a positive
// authorisation, which the recipient's confirmation requires. A code outside all the lists may
// still close the invoice but sends no confirmation.
bool documentoAutorizadoNaConsulta(const QString &cStat)
{
    const QString s = cStat.trimmed();
    return s == QLatin1String("100") || s == QLatin1String("150");
}

// Compares the amounts as text with two decimals, so a difference that disappears in the rounding
// is no divergence: 10.001 against 10.00 matches. A zero item total makes the cost text empty,
// which no formatted amount equals, so such an item is reported even when nothing was distributed.
bool itemComDivergenciaRateio(double valorTotalItem, double custoItem, double distribuido)
{
    const QString formato = QStringLiteral("##,###,###,##0.00");
    const QString custo = valorTotalItem == 0 ? QString() : formats::FormatFloat(formato, custoItem);
    return custo != formats::FormatFloat(formato, distribuido);
}

// One process-wide slot, returned by reference so that start-up code can put the service in. It
// begins empty, and aoGravar turns an empty slot into an error text instead of calling it.
PostReclassificacao &servicoReclassificacao()
{
    static PostReclassificacao servico;
    return servico;
}

// Returns the pointer itself by reference, so AtualDuranteGravacao can both read and replace it.
// It is null until a save registers its action and holds one action for the whole process.
FechamentoNota *&fechamentoAtual()
{
    static FechamentoNota *atual = nullptr;
    return atual;
}

// --- The action -------------------------------------------------------------------------------------------------

namespace {

// A column the query does not carry reads as empty text, just like an empty value. Callers that
// must tell a missing column apart use FieldByName instead.
QString textoCampo(dataset::Query &q, const char *nome)
{
    const dataset::Field *f = q.FindField(QString::fromLatin1(nome));
    return f ? valorTexto(f->Value()) : QString();
}

// A missing column reads as 0, so a key of 0 can mean that the query lacks the column.
double numeroCampo(dataset::Query &q, const char *nome)
{
    const dataset::Field *f = q.FindField(QString::fromLatin1(nome));
    return f ? valorNumero(f->Value()) : 0.0;
}

// A value for a column the query does not have is dropped without an error, which lets the same
// code serve record queries with different column sets.
void escreveCampo(dataset::Query &q, const char *nome, const QVariant &valor)
{
    if (dataset::Field *f = q.FindField(QString::fromLatin1(nome)))
        f->SetValue(valor);
}

bool editando(const dataset::Query &q)
{
    return q.State() == dataset::dsEdit || q.State() == dataset::dsInsert;
}

// The parameter is named SEQUENCIAL_NOTA, as the package calls below spell it; the other
// statements bind their own names through chaveNumerica.
Params chaveNota(double chave)
{
    return chaveNumerica(QStringLiteral("SEQUENCIAL_NOTA"), chave);
}

// The five columns a failed save gives back.
const char *const kColunasLembradas[] = {"SITUACAO", "DESCRICAO_SITUACAO", "USUARIO_BAIXA_DIVERGENCIA", "DATA_BAIXA_DIVERGENCIA",
                                         "JUSTIFICATIVA_BAIXA_DIVERGEN"};

// Asks the authority about one access key and never lets an error out: whatever goes wrong inside
// the try block becomes Falha with the exception's message as the reason. The caller then refuses
// the close with that reason.
ConsultaAutoridade consulta(db::Connection &c, const ContextoFechamento &ctx, int empresa, bool nfe, const QString &chave)
{
    ConsultaAutoridade r;
    QString retorno;
    try {
        // The issuer and the state are taken from the key, not from the invoice's supplier: the
        // key's first two digits are the state code. Both lookups sit inside the try block, so a
        // key that cannot be interpreted ends as a failed consultation too.
        const QString emitente = EmitenteDaChave(chave);
        const QString uf = RetornaUFPorCodigoSefaz(c, chave.left(2).toInt());
        if (nfe) {
            // A factory in the context replaces the standard component, which allows the
            // consultation to run without the real service.
            const std::unique_ptr<fiscal::TspdNFe> comp = ctx.componenteNFe ? ctx.componenteNFe(empresa) : edoc::CriarComponenteNFe(empresa);
            comp->CNPJ = emitente;
            comp->UF = uf;
            retorno = comp->ConsultarNF(chave);
        } else {
            const std::unique_ptr<fiscal::TspdCTe> comp = ctx.componenteCTe ? ctx.componenteCTe(empresa) : edoc::CriarComponenteCTe(empresa);
            comp->CNPJ = emitente;
            comp->UF = uf;
            retorno = comp->ConsultarCT(chave);
        }
        const edoc::TRetornoManager lido = edoc::LerRetornoConsultaSituacao(retorno);
        r.codigo = lido.situacao;
        r.motivo = lido.descricaoSituacao;
        r.situacao = SituacaoConsultaFechamento(lido.situacao);
    } catch (...) {
        // No answer (time-out, refused connection, a reply that is not the service's): a failed consultation.
        r.situacao = SituacaoConsulta::Falha;
        r.motivo = core::exceptionMessage(std::current_exception());
    }
    // The description is filled for the three definite situations only; mensagemSituacaoAutoridade
    // builds the text of a failure from code and reason and does not read it.
    switch (r.situacao) {
    case SituacaoConsulta::Autorizada:
        r.descricao = DescricaoSituacaoSefaz(QStringLiteral("A"));
        break;
    case SituacaoConsulta::Cancelada:
        r.descricao = DescricaoSituacaoSefaz(QStringLiteral("C"));
        break;
    case SituacaoConsulta::Denegada:
        r.descricao = DescricaoSituacaoSefaz(QStringLiteral("D"));
        break;
    case SituacaoConsulta::Falha:
        break;
    }
    return r;
}

} // namespace

// The commit call-back reaches this action while its save runs.
struct AtualDuranteGravacao
{
    // `anterior` is initialised before the body overwrites the slot, so it holds the earlier
    // action. The destructor puts that one back on an exception as well, which keeps nested saves
    // pointing at the right action; copying is disabled because a second destructor would restore
    // it twice.
    explicit AtualDuranteGravacao(FechamentoNota *f) : anterior(fechamentoAtual()) { fechamentoAtual() = f; }
    ~AtualDuranteGravacao() { fechamentoAtual() = anterior; }
    AtualDuranteGravacao(const AtualDuranteGravacao &) = delete;
    AtualDuranteGravacao &operator=(const AtualDuranteGravacao &) = delete;
    FechamentoNota *anterior;
};

// A refusal met inside the save's commit call-back: shown once the save rolled back.
struct FechamentoNota::Recusa : core::Exception
{
    // Carries the dialog type along with the text, because the dialog appears only in
    // gravaComRestauracao, after the rollback. Thrown outside that method, it travels on as an
    // ordinary core::Exception.
    Recusa(const QString &texto, int tipo) : core::Exception(texto), tipo(tipo) {}
    int tipo;
};

FechamentoNota::FechamentoNota(ContextoFechamento contexto) : m_ctx(std::move(contexto)) {}

db::Connection &FechamentoNota::conexao() const
{
    // The connection is the record's own, so the statements here and the save share one
    // transaction. The context must hold a live query for as long as the action exists.
    return m_ctx.nota->connection();
}

dataset::Query &FechamentoNota::nota() const
{
    return *m_ctx.nota;
}

// During an automatic import the key comes from the context when it is above zero; otherwise it is
// the record's own. Some checks read SEQUENCIAL_NOTA_ENTRADA directly instead, so the two sources
// are not interchangeable without looking at the caller.
double FechamentoNota::chave() const
{
    return m_ctx.automatico && m_ctx.sequenceImportacao > 0 ? m_ctx.sequenceImportacao : numeroCampo(nota(), "SEQUENCIAL_NOTA_ENTRADA");
}

// Does not return: after the dialog core::Abort leaves by a silent exception. The checks rely on
// this and have no return after a refusal, and values such as encontrouDivergencia have to be set
// before the call.
void FechamentoNota::recusa(const QString &texto, int tipo)
{
    core::MessageDlg(texto, core::TMsgDlgType(tipo), core::mbOK);
    core::Abort();
}

// Puts the record in edit state only when it is not there yet, so a pending edit or insert is
// kept.
void FechamentoNota::emEdicao()
{
    if (!editando(nota()))
        nota().Edit();
}

// Runs the whole action: checks first, then the writing steps. The members reset here are results
// of an earlier run on the same object; a leftover m_confirmar or link would otherwise act on this
// one.
void FechamentoNota::executa(AcaoNota acao)
{
    m_acao = acao;
    Tipo_Operacao = QStringLiteral("N");
    EnviaWebHooks = QStringLiteral("N");
    m_vinculo = Vinculo::Nenhum;
    m_origem = 0;
    m_confirmar = false;
    ultimaConsulta.reset();

    // The checks read only; what they decide to write waits for the transaction below.
    if (acao == AcaoNota::Fechar) {
        // The authority is asked before the common checks, which may save a pending edit, so a
        // document it refuses stops the close before that save.
        verificaAutoridade();
        verificaConsole();
        verificaRecepcaoFisica();
    }
    verificaComuns();
    if (acao == AcaoNota::Fechar)
        verificaTituloObrigatorio();
    // The inventory and tax-period checks show their own message and return true; what is left to
    // do here is to abort without a second dialog.
    if (existeInventarioFinalizado(acao))
        core::Abort();
    if (acao == AcaoNota::Reabrir) {
        if (verificaApuracaoFechada(numeroCampo(nota(), "SEQUENCIAL_NOTA_ENTRADA")))
            core::Abort();
        // Only a reopening looks at the titles' approval, since reopening is what would touch
        // titles already approved for payment.
        verificaAprovacaoTitulos();
    }
    gravaComRestauracao();
}

// Refuses the close of a document that the tax authority reports as cancelled or denied, or whose
// situation could not be confirmed. It applies only when the setting is 1 and the invoice is an
// NFE or CTE with an access key. It also decides, through m_confirmar, whether aoGravar sends the
// recipient's confirmation.
void FechamentoNota::verificaAutoridade()
{
    db::Connection &c = conexao();
    if (globals::LeConfiguracao(QStringLiteral("valida_situacao_ne_fechamento")).toInt() != 1)
        return;
    const QString chaveAcesso = textoCampo(nota(), "CHAVE_ACESSO_NFE").trimmed();
    const QString especie = textoCampo(nota(), "ESPECIE").trimmed().toUpper();
    if (chaveAcesso.isEmpty() || (especie != QLatin1String("NFE") && especie != QLatin1String("CTE")))
        return;
    // The recipient's row serves three purposes: it answers for an automatic import, it is a
    // condition for the confirmation, and its key is what gets marked as cancelled.
    const db::ResultSet mde = c.query(QStringLiteral("SELECT ID_MDECONSULTARETORNO, SITUACAO_NFE FROM KORVA_FIS.MDE_CONSULTARETORNO WHERE CHAVE = :CHAVE"),
                                      Params{}.set(QStringLiteral("CHAVE"), chaveAcesso));
    ConsultaAutoridade r;
    if (m_ctx.automatico) {
        // The import consulted the authority before it imported the document (the recipient documents import
        // only an authorised one and mark a cancelled one): what it recorded decides.
        const QString registrada = mde.isEmpty() ? QString() : valorTexto(mde.value(0, 1)).trimmed().toUpper();
        // Only the two refusals are recognised. A missing row, or one with another text, lets the
        // import go on as authorised.
        if (registrada == QLatin1String("CANCELADA"))
            r = {SituacaoConsulta::Cancelada, QString(), DescricaoSituacaoSefaz(QStringLiteral("C")), QString()};
        else if (registrada == QLatin1String("DENEGADA"))
            r = {SituacaoConsulta::Denegada, QString(), DescricaoSituacaoSefaz(QStringLiteral("D")), QString()};
        else
            r = {SituacaoConsulta::Autorizada, QString(), DescricaoSituacaoSefaz(QStringLiteral("A")), QString()};
    } else {
        r = consulta(c, m_ctx, int(numeroCampo(nota(), "CODIGO_EMPRESA")), especie == QLatin1String("NFE"), chaveAcesso);
    }
    // Kept before the outcome is judged, so the answer can be read by the caller even when the
    // close is refused.
    ultimaConsulta = r;
    // The confirmation is only scheduled here. It needs a recipient's row, an interactive close,
    // an NF-e, one of the strict authorisation codes and no event '1' in the history; the sending
    // waits for the save.
    if (r.situacao == SituacaoConsulta::Autorizada) {
        // The recipient's confirmation goes only to a document the authority has just said it authorised: one
        // it did not find, or a service out of order, would refuse the event and with it the close.
        m_confirmar = !mde.isEmpty() && !m_ctx.automatico && especie == QLatin1String("NFE") && documentoAutorizadoNaConsulta(r.codigo) &&
                      c.query(QStringLiteral("SELECT 1 FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE EVENTO = '1' AND CHAVE_ACESSO = :CHAVE"),
                              Params{}.set(QStringLiteral("CHAVE"), chaveAcesso))
                          .isEmpty();
        return;
    }
    // Only the authority's word that the document is cancelled marks the recipient's row so; it is what the
    // authority said, whatever becomes of this close.
    if (r.situacao == SituacaoConsulta::Cancelada && !mde.isEmpty() && !m_ctx.automatico) {
        // Has its own transaction, committed before the refusal below leaves the method, so the
        // mark does not depend on the close.
        db::Transaction t(c);
        c.execute(QStringLiteral("update korva_fis.mde_consultaretorno set situacao_nfe = 'CANCELADA' where id_mdeconsultaretorno = :id_mdeconsultaretorno"),
                  Params{}.set(QStringLiteral("id_mdeconsultaretorno"), valorNumero(mde.value(0, 0)), ParamType::Float));
        t.commit();
    }
    const QString texto = mensagemSituacaoAutoridade(numeroCurto(numeroCampo(nota(), "NOTA_ENTRADA")), chaveAcesso, r);
    // An import has nobody to answer a dialog, so the text goes to its caller as an exception.
    if (m_ctx.automatico)
        throw core::Exception(texto);
    recusa(texto, core::mtError);
}

// Applies only to companies that use the divergence console. It refuses the close while an
// occurrence is pending and then works out, for a complement invoice, whether the original is to
// be linked or unlinked; escreveFechamento carries that out inside the transaction.
void FechamentoNota::verificaConsole()
{
    if (m_ctx.utilizaConsoleDivergencia != 1)
        return;
    db::Connection &c = conexao();
    const double k = numeroCampo(nota(), "SEQUENCIAL_NOTA_ENTRADA");
    // The package function answers with a text: "NENHUMA" lets the close go on, and anything else
    // is shown to the user as the list of what is pending.
    const db::ResultSet pendente =
        c.query(QStringLiteral(" SELECT korva_mat.pkg_nota_entrada_ocorr_item.verifica_ocorrencia_pendente(:sequencial_nota_entrada) pendencias from dual "),
                chaveNumerica(QStringLiteral("sequencial_nota_entrada"), k));
    if (!pendente.isEmpty() && valorTexto(pendente.value(0, 0)).trimmed() != QLatin1String("NENHUMA"))
        recusa(QStringLiteral("Operação não Permitida!\nFalta a finalização da ocorrência Resolvida pelo Console de Divergência de Compras:\n") +
                   valorTexto(pendente.value(0, 0)).trimmed(),
               core::mtWarning);
    const QVariant complemento = c.scalar(QStringLiteral("SELECT NOTA_COMPLEMENTO FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
                                          chaveNumerica(QStringLiteral("C"), numeroCampo(nota(), "SEQUENCIAL_CATEGORIA_ENTRADA")));
    if (valorNumero(complemento) != 1)
        return;
    const QString numero = textoCampo(nota(), "NOTA_COMPLEMENTO").trimmed();
    const QString serie = textoCampo(nota(), "SERIE_COMPLEMENTO").trimmed();
    // Unlinking is the starting point for every complement invoice. It stays so when number or
    // series is blank or no original is found, so a link made by an earlier close does not outlive
    // the data it was based on.
    m_vinculo = Vinculo::Desvincula;
    if (numero.isEmpty() || serie.isEmpty())
        return;
    Params p;
    p.set(QStringLiteral("NOTA"), numero, ParamType::String);
    p.set(QStringLiteral("SERIE"), serie, ParamType::String);
    p.set(QStringLiteral("EMPRESA"), numeroCampo(nota(), "CODIGO_EMPRESA"), ParamType::Float);
    // Empty partner codes are bound as NULL, which switches off their condition in the query
    // below. With a supplier 15 and no client, only the supplier has to match.
    p.set(QStringLiteral("FORNECEDOR"), numeroOuNulo(nota().FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value()), ParamType::Float);
    p.set(QStringLiteral("CLIENTE"), numeroOuNulo(nota().FieldByName(QStringLiteral("CODIGO_CLIENTE")).Value()), ParamType::Float);
    // Finds the original by number, series, company and partner. The number is compared as text,
    // because NOTA_COMPLEMENTO is read as text. DIVERGENCIAS counts the original's occurrences of
    // type 'NF' and operation 'C' that have no approval date, including those without a parent
    // occurrence, which the left join leaves NULL.
    const db::ResultSet origem = c.query(
        QStringLiteral("SELECT E.SEQUENCIAL_NOTA_ENTRADA,\n"
                       "       (SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM I\n"
                       "          JOIN KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA D ON D.ID_NOTA_ENTRADA_DIVERGENCIA = I.ID_NOTA_ENTRADA_DIVERGENCIA\n"
                       "          JOIN KORVA_MAT.OCORRENCIAS_COMPRAS O ON O.ID_OCORRENCIAS_COMPRAS = I.ID_OCORRENCIAS_COMPRAS\n"
                       "          LEFT JOIN KORVA_MAT.NOTA_ENTRADA_OCORRENCIA OC ON OC.ID_NOTA_ENTRADA_OCORRENCIA = I.ID_NOTA_ENTRADA_OCORRENCIA\n"
                       "         WHERE D.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA AND O.TIPO_DIVERGENCIA = 'NF'\n"
                       "           AND O.TIPO_OPERACAO = 'C' AND OC.DATA_APROVACAO IS NULL) DIVERGENCIAS\n"
                       "  FROM KORVA_MAT.NOTA_ENTRADA E\n"
                       "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = E.CODIGO_FORNECEDOR\n"
                       "  LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = E.CODIGO_CLIENTE\n"
                       " WHERE CAST(E.NOTA_ENTRADA AS VARCHAR(20)) = :NOTA AND E.SERIE = :SERIE AND E.CODIGO_EMPRESA = :EMPRESA\n"
                       "   AND (:FORNECEDOR IS NULL OR COALESCE(F.CODIGO_FORNECEDOR, CL.CODIGO_CLIENTE) = :FORNECEDOR)\n"
                       "   AND (:CLIENTE IS NULL OR COALESCE(CL.CODIGO_CLIENTE, F.CODIGO_FORNECEDOR) = :CLIENTE)\n"
                       " ORDER BY E.SEQUENCIAL_NOTA_ENTRADA"),
        p);
    // Only the first row, the one with the lowest key, is judged and later linked. One unapproved
    // occurrence on it is enough to refuse.
    if (!origem.isEmpty() && valorNumero(origem.value(0, 1)) > 0) {
        if (m_ctx.automatico)
            encontrouDivergencia = true;
        recusa(QStringLiteral("Operação não Permitida!\n"
                              "Empresas que utilizam o Console de Divergências de Compras de Suprimentos deverão possuir uma Ocorrência \n"
                              "do Tipo \"Nota Entrada x Físico\", e Operação igual a \"ACEITAR E SOLICITAR NF COMPLEMENTO\" Resolvida pelo Console \n"
                              "de Divergência de Compras de Suprimento e que esteja Aprovada!"),
               core::mtWarning);
    }
    // A key of 0 stands for "no original" and keeps the unlinking chosen above.
    m_origem = origem.isEmpty() ? 0 : valorNumero(origem.value(0, 0));
    if (m_origem > 0)
        m_vinculo = Vinculo::Vincula;
}

// Compares the goods received with the invoice, but only for returns in which weight loss matters:
// the bulletin generates no physical reception, its reason has QUEBRA_PESO 1 and the company has a
// limit above zero.
void FechamentoNota::verificaRecepcaoFisica()
{
    if (!m_ctx.boletimVisivel)
        return;
    db::Connection &c = conexao();
    const db::ResultSet bo = c.query(QStringLiteral("SELECT B.GERA_RECEPCAO_FISICA, M.QUEBRA_PESO FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B\n"
                                                    "  JOIN KORVA_VEN.MOTIVO_DEVOLUCAO_VENDA M ON M.CODIGO_MOTIVO_DEVOLUCAO_VENDA = B.CODIGO_MOTIVO_DEVOLUCAO_VENDA\n"
                                                    " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :K ORDER BY B.ID_BOLETIM_OCORRENCIA_DEV"),
                                     chaveNumerica(QStringLiteral("K"), chave()));
    // Only the first bulletin in key order is read. Without one both values are 0, and the test on
    // quebraPeso then ends the check.
    const double geraRecepcao = bo.isEmpty() ? 0 : valorNumero(bo.value(0, 0));
    const double quebraPeso = bo.isEmpty() ? 0 : valorNumero(bo.value(0, 1));
    const double limite = valorNumero(c.scalar(QStringLiteral("SELECT LIMITE_QUEBRA_PESO FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                               chaveNumerica(QStringLiteral("E"), numeroCampo(nota(), "CODIGO_EMPRESA"))));
    // Values 0, 1 and a limit of 2 go on to the comparison; the same values with a limit of 0 end
    // here. The limit only switches the check on; its size is not compared with the difference.
    if (geraRecepcao != 0 || quebraPeso != 1 || limite <= 0)
        return;
    // The comparison's rows as the database computes them, unless the context answers for it.
    const bool diferenca = m_ctx.possuiDiferencaRecepcao ? m_ctx.possuiDiferencaRecepcao(chave()) : possuiDiferencaRecepcaoFisica(c, chave());
    if (!diferenca)
        return;
    // An import is not stopped by the difference: it is flagged and the close continues. An
    // interactive close is refused.
    if (m_ctx.automatico) {
        encontrouDivergencia = true;
        return;
    }
    recusa(QStringLiteral("Existe divergência, por favor verificar na aba conferência, detalhes da recepção física (Diferença)!"), core::mtError);
}

// A return with bulletins needs a financial rule, "R" or "C", before its situation may change. It
// is called from verificaComuns and so holds for reopening as well as closing.
void FechamentoNota::verificaRegraFinanceira()
{
    if (!m_ctx.temBoletins || !m_ctx.regraFinanceiraVisivel)
        return;
    const QString regra = textoCampo(nota(), "REGRA_FINANCEIRA_DEVOLUCAO").trimmed();
    if (regra == QLatin1String("R") || regra == QLatin1String("C"))
        return;
    if (m_ctx.automatico)
        encontrouDivergencia = true;
    recusa(QStringLiteral("Atenção! Para continuar escolha a Regra Financeira na aba Dados!"), core::mtWarning);
}

// Checks shared by closing and reopening. Besides refusing, it can save a pending edit and can
// change IMPORTADA, so it has to run before the transaction is opened and before the steps that
// read that column.
void FechamentoNota::verificaComuns()
{
    if (!textoCampo(nota(), "IMPORTACAO_BRENVIKA_API").trimmed().isEmpty())
        recusa(QStringLiteral("Esse Documento foi importado pela API Contábil e não pode ser Reaberto! Para manutenção utilizar o cadastro de "
                              "Manutenção Nota Entrada! "),
               core::mtError);
    verificaRegraFinanceira();
    // FieldByName is used on purpose where the column must exist. A blank issue date stops an
    // interactive action only; an import goes on without it.
    if (valorVazio(nota().FieldByName(QStringLiteral("DATA_EMISSAO")).Value()) && !m_ctx.automatico)
        recusa(QStringLiteral("Data de Emissão deve ser preenchida! "), core::mtError);
    // A pending edit is saved on its own first: the close then starts from the stored invoice.
    if (editando(nota())) {
        m_ctx.grava();
        // The save ends the edit, so it is opened again for the steps that follow.
        nota().Edit();
    }
    if (textoCampo(nota(), "ORIGEM").trimmed() == QLatin1String("A"))
        recusa(QStringLiteral("Essa Nota de Entrada foi gerada automaticamente pelo sistema e não poderá ser reaberta. Por favor Verifique."),
               core::mtWarning);
    // Reads the situation of the return invoice linked through ENTRADA_NOTA_DEVOLUCAO. With
    // several links, the one with the lowest key decides.
    const db::ResultSet devolucao = conexao().query(QStringLiteral("SELECT NF.SITUACAO situacao_devolucao FROM KORVA_MAT.ENTRADA_NOTA_DEVOLUCAO E\n"
                                                                   "  JOIN KORVA_MAT.NOTA_DEVOLUCAO NE ON NE.ID_NOTA_DEVOLUCAO = E.ID_NOTA_DEVOLUCAO\n"
                                                                   "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = NE.SEQUENCIAL_NOTA_SAIDA\n"
                                                                   "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL\n"
                                                                   " WHERE E.SEQUENCIAL_NOTA_ENTRADA = :seq_nota_entrada ORDER BY E.ID_ENTRADA_NOTA_DEVOLUCAO"),
                                                    chaveNumerica(QStringLiteral("seq_nota_entrada"), chave()));
    if (!devolucao.isEmpty()) {
        const QString situacao = valorTexto(devolucao.value(0, 0)).trimmed();
        // A linked return that is not cancelled blocks the action only while this invoice stands
        // at "F", which in practice means a reopening. An invoice still open or in divergence may
        // be closed.
        if (situacao != QLatin1String("C") && textoCampo(nota(), "SITUACAO") == QLatin1String("F"))
            recusa(QStringLiteral("Atenção! Não é possivel reabrir a Nota, pois a mesma esta vinculada a uma Nota de Devolução. \r\nPor favor, verifique!"),
                   core::mtError);
        // With the return cancelled, IMPORTADA becomes "0" in the record. The writing steps test
        // that column for "1", so they then leave out the automatic tax regeneration and the cost
        // recalculation. The change reaches the database with the action's save.
        if (situacao == QLatin1String("C")) {
            emEdicao();
            escreveCampo(nota(), "IMPORTADA", QStringLiteral("0"));
        }
    }
}

void FechamentoNota::verificaTituloObrigatorio()
{
    // A category that requires payable titles (OBRIGATORIO_TITULO_PAGAR 1) closes an invoice only once it has
    // one: its own title or one counted against it (an advance, a contract instalment).
    db::Connection &c = conexao();
    const int obrigatorio = int(valorNumero(c.scalar(QStringLiteral("SELECT COALESCE(OBRIGATORIO_TITULO_PAGAR, 0) FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA "
                                                                    "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
                                                     chaveNumerica(QStringLiteral("C"), numeroCampo(nota(), "SEQUENCIAL_CATEGORIA_ENTRADA")))));
    if (obrigatorio != 1)
        return;
    // Only the existence of a row matters, so UNION ALL without sorting or removing duplicates is
    // enough.
    const db::ResultSet titulos = c.query(QStringLiteral("SELECT 1 FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :N\n"
                                                         "UNION ALL\n"
                                                         "SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                                          chaveNumerica(QStringLiteral("N"), chave()));
    if (titulos.isEmpty())
        recusa(mensagemTituloObrigatorio(), core::mtWarning);
}

// A free function, so the text can be used without a FechamentoNota object.
QString mensagemTituloObrigatorio()
{
    return QStringLiteral("Atenção! A categoria desta Nota de Entrada exige Título a Pagar. Adicione o título na aba Financeiro antes de "
                          "fechar a Nota!");
}

// Stops the action when a finished inventory dated after the invoice's entry covers one of its
// materials in a warehouse of the company. It shows the message itself and returns true; the
// caller then only aborts. UTILIZA_DATA_BASE_INVENTARIO chooses between the stock base date and
// the end of the count.
bool FechamentoNota::existeInventarioFinalizado(AcaoNota acao)
{
    db::Connection &c = conexao();
    const double empresa = numeroCampo(nota(), "CODIGO_EMPRESA");
    const int dataBase = int(valorNumero(c.scalar(QStringLiteral("SELECT UTILIZA_DATA_BASE_INVENTARIO FROM KORVA_PCP.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                                  chaveNumerica(QStringLiteral("E"), empresa))));
    // The entry day against the inventory's day: "entry < the day of X" is "the next day's midnight <= X".
    QString condicao;
    // Closing compares from the next midnight on: an entry on the 10th is blocked by a count that
    // ended on the 11th at 08:00, not by one that ended on the 10th at 18:00. Reopening is
    // stricter. With the base date, the same day already blocks; without it, the same day blocks
    // when the invoice was also created that day, no later than the end of the count.
    if (acao == AcaoNota::Fechar)
        condicao = dataBase == 1 ? QStringLiteral(":ENTRADA_SEGUINTE <= I.DATA_BASE_ESTOQUE") : QStringLiteral(":ENTRADA_SEGUINTE <= I.DATA_FIM_CONTAGEM");
    else
        condicao = dataBase == 1 ? QStringLiteral(":ENTRADA <= I.DATA_BASE_ESTOQUE")
                                 : QStringLiteral("(:ENTRADA_SEGUINTE <= I.DATA_FIM_CONTAGEM OR (:ENTRADA = :CRIACAO_DIA AND :CRIACAO <= I.DATA_FIM_CONTAGEM))");
    const QVariant criacao = nota().FieldByName(QStringLiteral("DATA_CRIACAO")).Value();
    Params p;
    p.set(QStringLiteral("N"), chave(), ParamType::Float);
    p.set(QStringLiteral("E"), empresa, ParamType::Float);
    p.set(QStringLiteral("C"), numeroCampo(nota(), "SEQUENCIAL_CATEGORIA_ENTRADA"), ParamType::Float);
    const QVariant entrada = nota().FieldByName(QStringLiteral("DATA_ENTRADA")).Value();
    // An empty entry date is bound as NULL. The comparisons are then not true in SQL, no inventory
    // is found and the action is not blocked.
    p.set(QStringLiteral("ENTRADA"), entrada.isNull() ? QVariant() : QVariant(valorData(entrada)), ParamType::DateTime);
    p.set(QStringLiteral("ENTRADA_SEGUINTE"), entrada.isNull() ? QVariant() : QVariant(valorData(entrada).addDays(1)), ParamType::DateTime);
    // These two names occur only in the condition for reopening without a base date, so they are
    // bound only for it.
    if (acao == AcaoNota::Reabrir && dataBase != 1) {
        p.set(QStringLiteral("CRIACAO_DIA"), criacao.isNull() ? QVariant() : QVariant(valorData(criacao)), ParamType::DateTime);
        p.set(QStringLiteral("CRIACAO"), criacao.isNull() ? QVariant() : QVariant(criacao.toDateTime()), ParamType::DateTime);
    }
    // An item matches an inventory through its material, the material's product and the
    // warehouse's company. The rule reaches only categories with ATUALIZA_ESTOQUE_ENTRADA 'N'.
    // DISTINCT is needed because one inventory matches once per item and product.
    const db::ResultSet rs = c.query(QStringLiteral("SELECT DISTINCT I.ID_INVENTARIO FROM KORVA_PCP.INVENTARIO I\n"
                                                    "  JOIN KORVA_PCP.INVENTARIO_PRODUTO IP ON IP.ID_INVENTARIO = I.ID_INVENTARIO\n"
                                                    "  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
                                                    "  JOIN KORVA_MAT.MATERIAL MA ON MA.CODIGO_MATERIAL = PR.CODIGO_MATERIAL\n"
                                                    "  JOIN KORVA_MAT.ITEM_ENTRADA IE ON IE.CODIGO_MATERIAL = MA.CODIGO_MATERIAL\n"
                                                    "  JOIN KORVA_MAT.ALMOXARIFADO AL ON AL.CODIGO_ALMOXARIFADO = IP.CODIGO_ALMOXARIFADO\n"
                                                    "  JOIN KORVA_PCP.PARAMETROS P ON P.CODIGO_EMPRESA = AL.CODIGO_EMPRESA\n"
                                                    "  JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CN ON CN.SEQUENCIAL_CATEGORIA_ENTRADA = :C\n"
                                                    " WHERE I.SITUACAO = 2 AND IE.SEQUENCIAL_NOTA_ENTRADA = :N AND AL.CODIGO_EMPRESA = :E\n"
                                                    "   AND CN.ATUALIZA_ESTOQUE_ENTRADA = 'N' AND ") +
                                         condicao + QStringLiteral("\n ORDER BY I.ID_INVENTARIO"),
                                     p);
    if (rs.isEmpty())
        return false;
    // Names only the first inventory, the one with the lowest key, even when several block the
    // action.
    core::MessageDlg(QStringLiteral("Atenção! Não é possível ") + textoAcao(acao) + QStringLiteral(" a Nota pois existe o Inventário ") +
                         numeroCurto(valorNumero(rs.value(0, 0))) + QStringLiteral(" finalizado com data posterior a data de Entrada da Nota."),
                     core::mtError, core::mbOK);
    return true;
}

// Refuses the reopening when the invoice's items already belong to a closed ICMS/IPI or PIS/COFINS
// period. It takes the key as an argument, shows the message itself and returns whether the action
// is blocked.
bool FechamentoNota::verificaApuracaoFechada(double chaveNota)
{
    Params p;
    p.set(QStringLiteral("N"), chaveNota, ParamType::Float);
    p.set(QStringLiteral("E"), numeroCampo(nota(), "CODIGO_EMPRESA"), ParamType::Float);
    // Builds the same counting subquery for either tax. An item's row in the tax view counts when
    // its entry date lies between the first and last day of a period of this company that has a
    // closing date. EXISTS keeps an item from being counted once per matching period.
    const auto contagem = [](const char *livro, const char *apuracao) {
        return QStringLiteral("(SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA IE JOIN %1 V ON V.ID_ITEM_NOTA = IE.SEQUENCIAL_ITEM_ENTRADA\n"
                              "  WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :N AND EXISTS (SELECT 1 FROM %2 A WHERE A.CODIGO_EMPRESA = :E\n"
                              "    AND A.DATA_FECHAMENTO IS NOT NULL AND V.DATA_ENTRADA BETWEEN A.DATA_INICIAL AND A.DATA_FINAL))")
            .arg(QLatin1String(livro), QLatin1String(apuracao));
    };
    const db::ResultSet rs = conexao().query(QStringLiteral("SELECT ") + contagem("KORVA_FIS.V_NOTA_ENTRADA_ICMS", "KORVA_FIS.APURACAO_ICMS") +
                                                 QStringLiteral(" APURACAO_ICMS_IPI, ") +
                                                 contagem("KORVA_FIS.V_NOTA_ENTRADA_PIS_COFINS", "KORVA_FIS.APURACAO_PIS_COFINS") +
                                                 QStringLiteral(" APURACAO_PIS_COFINS FROM DUAL"),
                                             p);
    // The select reads two counts from DUAL, so it yields exactly one row and needs no test for an
    // empty result.
    const QString texto = mensagemApuracaoFechada(int(valorNumero(rs.value(0, 0))), int(valorNumero(rs.value(0, 1))));
    if (texto.isEmpty())
        return false;
    core::MessageDlg(texto, core::mtError, core::mbOK);
    return true;
}

// Protects titles that already went through financial approval. It works only with the approval
// setting at 1 and for invoices of origin "M", "D" or "R", and combines the titles' state with two
// company parameters and the current user's approval level.
void FechamentoNota::verificaAprovacaoTitulos()
{
    const QString origem = textoCampo(nota(), "ORIGEM").trimmed();
    if (globals::LeConfiguracao(QStringLiteral("aprovacao_pagamento")).toInt() != 1 ||
        !(origem == QLatin1String("M") || origem == QLatin1String("D") || origem == QLatin1String("R")))
        return;
    db::Connection &c = conexao();
    const Params k = chaveNumerica(QStringLiteral("N"), chave());
    // The instalments in VENCIMENTOS_NOTA decide which titles count; the titles that point
    // directly at the invoice are used only when it has no instalment row. Titles with situation
    // 'C' or origin 'A' or 'T' are left out.
    const db::ResultSet titulos =
        c.query(QStringLiteral("SELECT T.SEQUENCIAL_TITULO_PAGAR, T.SITUACAO_APROVACAO, COALESCE(E.NECESSITA_APROVACAO, 0) NECESSITA_APROVACAO\n"
                               "  FROM KORVA_FIN.TITULO_PAGAR T\n"
                               "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
                               " WHERE (T.SEQUENCIAL_TITULO_PAGAR IN (SELECT V.SEQUENCIAL_TITULO_PAGAR FROM KORVA_MAT.VENCIMENTOS_NOTA V\n"
                               "                                      WHERE V.SEQUENCIAL_NOTA_ENTRADA = :N)\n"
                               "        OR (T.SEQUENCIAL_NOTA_ENTRADA = :N AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V\n"
                               "                                                            WHERE V.SEQUENCIAL_NOTA_ENTRADA = :N)))\n"
                               "   AND COALESCE(T.SITUACAO_APROVACAO, 'N') <> 'C' AND COALESCE(T.ORIGEM, ' ') NOT IN ('A', 'T')\n"
                               " ORDER BY T.SEQUENCIAL_TITULO_PAGAR"),
                k);
    // Both flags cover the list as a whole: one title with "V" or "A" makes it approved, and one
    // species that needs approval makes it necessary, even if those are different titles.
    bool necessita = false, aprovado = false;
    std::vector<double> chaves;
    for (int i = 0; i < titulos.rowCount(); ++i) {
        chaves.push_back(valorNumero(titulos.value(i, 0)));
        necessita = necessita || valorNumero(titulos.value(i, 2)) == 1;
        const QString s = valorTexto(titulos.value(i, 1)).trimmed();
        aprovado = aprovado || s == QLatin1String("V") || s == QLatin1String("A");
    }
    const db::ResultSet fin = c.query(QStringLiteral("SELECT COALESCE(APROVA_TITULO_FECHAMENTO_NOTA, 0), COALESCE(PERMITE_APROVACAO_CRIADOR, 0) "
                                                     "FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :codigo_empresa"),
                                      chaveNumerica(QStringLiteral("codigo_empresa"), numeroCampo(nota(), "CODIGO_EMPRESA")));
    // A company without a parameter row is treated as having both options off.
    const int aprovaNoFechamento = fin.isEmpty() ? 0 : int(valorNumero(fin.value(0, 0)));
    const int aprovacaoCriador = fin.isEmpty() ? 0 : int(valorNumero(fin.value(0, 1)));
    const QString texto = QStringLiteral("Os títulos a pagar dessa nota já passaram por aprovação financeira! Por favor efetue o cancelamento da "
                                         "aprovação para depois reabrir a nota!");
    // Nothing is protected while no title is approved, or when the company approves titles as part
    // of closing the invoice.
    if (!aprovado || aprovaNoFechamento != 0)
        return;
    // Of the four combinations left, two can refuse: creator approval off with no species that
    // needs approval refuses outright, and creator approval on with such a species depends on the
    // user's level. The other two let the reopening go on.
    if (aprovacaoCriador == 0 && !necessita)
        recusa(texto, core::mtError);
    if (aprovacaoCriador == 1 && necessita) {
        // The user must hold an approval level ('V' or 'A') of one of the titles' species.
        QStringList marcadores;
        Params p;
        // One bind name per title, :T0, :T1 and so on. The list cannot be empty here, because
        // `aprovado` is true only if at least one title was read.
        for (std::size_t i = 0; i < chaves.size(); ++i) {
            marcadores << QStringLiteral(":T%1").arg(i);
            p.set(QStringLiteral("T%1").arg(i), chaves[i], ParamType::Float);
        }
        // USER is the database session's user, matched to the employee without regard to case. A
        // single matching level on one of the titles is enough.
        const bool alcada = !c.query(QStringLiteral(" SELECT /*DB#376*/ h.tipo FROM KORVA_FIN.TITULO_PAGAR t\n"
                                                    "  JOIN KORVA_FIN.ESPECIE_TITULO e ON e.SEQUENCIAL_ESPECIE_TITULO = t.SEQUENCIAL_ESPECIE_TITULO\n"
                                                    "  JOIN KORVA_GER.TIPO_ALCADA ta ON ta.ID_TIPO_ALCADA = e.ID_TIPO_ALCADA\n"
                                                    "  JOIN KORVA_GER.ALCADA a ON a.ID_TIPO_ALCADA = ta.ID_TIPO_ALCADA\n"
                                                    "  JOIN KORVA_GER.ALCADA_HIERARQUIA h ON h.ID_ALCADA = a.ID_ALCADA\n"
                                                    "  JOIN KORVA_RH.FUNCIONARIO f ON f.CODIGO_FUNCIONARIO = h.CODIGO_FUNCIONARIO\n"
                                                    " WHERE UPPER(f.USERNAME) = UPPER(USER) AND h.TIPO IN ('V', 'A') AND t.SEQUENCIAL_TITULO_PAGAR IN (") +
                                         marcadores.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                     p)
                                .isEmpty();
        if (!alcada)
            recusa(texto, core::mtError);
    }
}

// Finds the return lots that belong to the invoice's bulletins. Inside the transaction it is given
// the command object and reads through it; without one it asks the connection directly. The join
// with the output invoices keeps only bulletins whose order has one, and repeats a lot when the
// order has several.
std::vector<double> FechamentoNota::lotesDevolucao(ComandosNota *cmd)
{
    const QString sql = QStringLiteral("SELECT L.ID_LOTE_DEVOLUCAO FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B\n"
                                       "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO\n"
                                       "  JOIN KORVA_VEN.LOTE_DEVOLUCAO L ON L.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV\n"
                                       " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :K ORDER BY L.ID_LOTE_DEVOLUCAO");
    const Params k = chaveNumerica(QStringLiteral("K"), chave());
    const db::ResultSet rs = cmd ? cmd->consulta(sql, k) : conexao().query(sql, k);
    std::vector<double> ids;
    for (int i = 0; i < rs.rowCount(); ++i)
        ids.push_back(valorNumero(rs.value(i, 0)));
    return ids;
}

// Stamps the lots as finished with the server's date and user, or clears both columns when `fim`
// is false. The two values go into the SQL text because they are keywords, not data; the lot keys
// travel through the session list.
void FechamentoNota::marcaLotes(ComandosNota &cmd, bool fim)
{
    const std::vector<double> ids = lotesDevolucao(&cmd);
    if (ids.empty())
        return;
    // The list is emptied first, since keys left under number 80 by an earlier call would be
    // updated too. The same number is bound as CHAVE_LISTA below.
    LimpaListaSessao(cmd, 80);
    for (double id : ids)
        InsereListaSessao(cmd, 80, id);
    Params p;
    p.set(QStringLiteral("CHAVE_LISTA"), 80);
    cmd.executa(QStringLiteral("UPDATE KORVA_VEN.LOTE_DEVOLUCAO SET DATA_FIM_PROCESSO = %1, USUARIO_FIM_PROCESSO = %2 WHERE %3")
                    .arg(fim ? QStringLiteral("SYSDATE") : QStringLiteral("NULL"), fim ? QStringLiteral("USER") : QStringLiteral("NULL"),
                         CondicaoListaSessao(QStringLiteral("ID_LOTE_DEVOLUCAO"))),
                p);
}

// Runs the writing steps and the save as one unit. On success the record is back in edit state and
// the conference is shown; on failure the database is rolled back, the record reloaded to match it
// and the error passed on.
void FechamentoNota::gravaComRestauracao()
{
    db::Connection &c = conexao();
    // Every statement from here to the commit is one transaction; the save adopts it and commits it.
    db::Transaction transacao(c);
    db::Connection::DeferCommits adiados(c);
    ComandosNota cmd(c, m_ctx.gancho);
    // Lets enviaConfirmacao, reached through the save's call-back, issue its statements through
    // the same command object. The local guard clears the pointer on every way out, because `cmd`
    // dies with this method.
    m_cmd = &cmd;
    m_mostraDivergencias = m_validou = false;
    struct Fim
    {
        ComandosNota *&cmd;
        ~Fim() { cmd = nullptr; }
    } fim{m_cmd};
    try {
        if (m_acao == AcaoNota::Fechar)
            escreveFechamento(cmd);
        else
            escreveReabertura(cmd);
        // The hook is told of the save as one more step. An exception it raises is handled like a
        // failed statement and rolls everything back.
        if (m_ctx.gancho)
            m_ctx.gancho(cmd.contador(), QStringLiteral("Grava"));
        // Lives inside the try block, so the previous action is already registered again when the
        // handler below starts.
        const AtualDuranteGravacao atual(this);
        m_ctx.grava();
        transacao.commit();
        emEdicao();
    } catch (...) {
        // Captured first: the rollback and the dataset calls run before the error is judged, and
        // it has to survive them.
        const std::exception_ptr erro = std::current_exception();
        transacao.rollback();
        // The database is as it was before the action: so is the record, still being edited.
        if (nota().Active()) {
            // The open edit is cancelled before CancelUpdates drops the changes already posted to
            // the cache. Edit then gives the user the record in the state the screen expects.
            if (editando(nota()))
                nota().Cancel();
            nota().CancelUpdates();
            nota().Edit();
        }
        EnviaWebHooks = QStringLiteral("N");
        // A silent abort already had its dialog, or needs none, so it passes on unchanged and is
        // not counted as a divergence.
        if (core::isSilentAbort(erro))
            throw;
        if (m_ctx.automatico)
            encontrouDivergencia = true;
        try {
            // Rethrown only to sort it by type: a Recusa becomes a dialog of its own type, now
            // that no transaction is open, and any other error goes on to the caller.
            std::rethrow_exception(erro);
        } catch (const Recusa &r) {
            recusa(r.message(), r.tipo);
        }
    }
    mostraConferencia();
}

// Writes the database side of a close. The links, the regenerated taxes and the lots' stamps come
// first, because the validation in Verifica_Divergencia judges the invoice as it stands in the
// database at that moment.
void FechamentoNota::escreveFechamento(ComandosNota &cmd)
{
    const double k = numeroCampo(nota(), "SEQUENCIAL_NOTA_ENTRADA");
    if (m_vinculo == Vinculo::Vincula)
        cmd.executa(QStringLiteral("BEGIN korva_mat.pkg_nota_entrada.vincular_ocorrencia(:p_sequencial_nota_complemento, :p_sequencial_nota_vinculada); END;"),
                    Params{}
                        .set(QStringLiteral("p_sequencial_nota_complemento"), k, ParamType::Float)
                        .set(QStringLiteral("p_sequencial_nota_vinculada"), m_origem, ParamType::Float));
    else if (m_vinculo == Vinculo::Desvincula)
        cmd.executa(QStringLiteral("BEGIN korva_mat.pkg_nota_entrada.desvincular_ocorrencia(:p_sequencial_nota_entrada); END;"),
                    chaveNumerica(QStringLiteral("p_sequencial_nota_entrada"), k));
    // Only imported invoices have their taxes regenerated. verificaComuns may have set the column
    // to "0" shortly before, and this reads that value from the record.
    if (textoCampo(nota(), "IMPORTADA").trimmed() == QLatin1String("1"))
        RegeneraTributacaoAutomatica(cmd, chave());
    marcaLotes(cmd, true);
    Verifica_Divergencia(cmd);
    // "I" tells aoGravar that a close is being saved. Whether a web hook follows still depends on
    // EnviaWebHooks, which the validation sets only for a clean "F".
    Tipo_Operacao = QStringLiteral("I");
}

// Undoes what a close left behind: the notes added to the titles, the finish stamps on lots and
// receptions, and the situation with its clearance data. The record's changes are only set here
// and are stored by the save that follows.
void FechamentoNota::escreveReabertura(ComandosNota &cmd)
{
    if (textoCampo(nota(), "IMPORTADA").trimmed() == QLatin1String("1"))
        RegeneraTributacaoAutomatica(cmd, chave());
    marcaLotes(cmd, true);
    // Removes the item notes from the titles, the counterpart of CONCATENA_ITENS_OBS_TITULO in the
    // validation. Replication mode is switched on just around the call.
    cmd.executa(QStringLiteral("BEGIN KORVA.PKG_RPL.ENABLE_REPLICATION_MODE; KORVA_FIN.PKG_TITULO_PAGAR.APAGAR_ITENS_OBS_TITULO(:SEQUENCIAL_NOTA); "
                               "KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;"),
                chaveNota(chave()));
    marcaLotes(cmd, false);
    Params r;
    r.set(QStringLiteral("NOTA_ENTRADA"), textoCampo(nota(), "NOTA_ENTRADA"), ParamType::String);
    r.set(QStringLiteral("SERIE"), textoCampo(nota(), "SERIE"), ParamType::String);
    // The number is cast to text because the parameter is bound as a string; an invoice without a
    // matching reception simply updates no row.
    cmd.executa(QStringLiteral("UPDATE KORVA_VEN.RECEPCAO_PRODUTO SET DATA_FIM_PROCESSO = NULL, USUARIO_FIM_PROCESSO = NULL "
                               "WHERE CAST(NUMERO_NOTA_ENTRADA AS VARCHAR(20)) = :NOTA_ENTRADA AND SERIE = :SERIE"),
                r);
    cmd.executa(QStringLiteral("BEGIN KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;"));
    emEdicao();
    escreveCampo(nota(), "SITUACAO", QStringLiteral("A"));
    escreveCampo(nota(), "DESCRICAO_SITUACAO", QStringLiteral("Aberta"));
    // Who cleared the divergences, when and why belonged to the close being undone; a new close
    // starts without them.
    for (const char *c : {"USUARIO_BAIXA_DIVERGENCIA", "DATA_BAIXA_DIVERGENCIA", "JUSTIFICATIVA_BAIXA_DIVERGEN"})
        escreveCampo(nota(), c, QVariant());
    escreveCampo(nota(), "VALOR_RESSARCIMENTO", 0.0);
    // A reopening always asks for the web hook, with "D" as the operation, while a close asks for
    // it only when it ends without divergences.
    Tipo_Operacao = QStringLiteral("D");
    EnviaWebHooks = QStringLiteral("S");
}

// Validates the invoice and turns the result into its situation. The package fills the divergence
// table, the counts are read back from it, and the cost recalculation may add a warning. It writes
// to the record but does not save; both callers do that in the same transaction.
void FechamentoNota::Verifica_Divergencia(ComandosNota &cmd)
{
    const double k = chave();
    // Has to run before the counts below, which read the divergences it leaves in the table.
    cmd.executa(QStringLiteral("BEGIN KORVA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA(:SEQUENCIAL_NOTA); END;"), chaveNota(k));
    cmd.executa(QStringLiteral("BEGIN KORVA.PKG_RPL.ENABLE_REPLICATION_MODE; KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO(:SEQUENCIAL_NOTA); "
                               "KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;"),
                chaveNota(k));
    // Tells whether the invoice has at least one open divergence of the type. Situation 'R' is
    // left out, and a row without a situation counts as 'P' and so as open.
    const auto conta = [&](const char *tipo) {
        return valorNumero(cmd.escalar(QStringLiteral("SELECT /*PRG #1754*/ COUNT(*) TOTAL FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA "
                                                      "WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA AND TIPO = :TIPO AND COALESCE(SITUACAO, 'P') <> 'R'"),
                                       Params{}.set(QStringLiteral("SEQUENCIAL_NOTA"), k, ParamType::Float).set(QStringLiteral("TIPO"), QString::fromLatin1(tipo)))) > 0;
    };
    const bool obrigatorias = conta("O");
    bool advertencias = conta("A");
    if (textoCampo(nota(), "IMPORTADA").trimmed() == QLatin1String("1")) {
        // The first matching handler wins, so the two that rethrow must stay ahead of the general
        // one; otherwise a failed statement or an abort could end as a mere warning.
        try {
            atualizaDadosCustoMedioUnitario(cmd);
        } catch (const db::DatabaseError &) {
            // A statement that failed leaves the transaction unusable: that ends the close itself.
            throw;
        } catch (const core::EAbort &) {
            throw;
        } catch (const core::Error &) {
            // A cost the rules refuse: the invoice is at most in warnings.
            advertencias = true;
            encontrouDivergencia = true;
        }
    }
    emEdicao();
    // With no mandatory divergence, a refused cost alone gives "V" / "ADVERTÊNCIAS"; if there is a
    // mandatory one as well, the result stays "D".
    const SituacaoFechamento s = situacaoDoFechamento(obrigatorias, advertencias);
    escreveCampo(nota(), "SITUACAO", s.situacao);
    escreveCampo(nota(), "DESCRICAO_SITUACAO", s.descricao);
    // Any other situation leaves EnviaWebHooks at the "N" set by executa, so no web hook goes out
    // for an invoice in divergence; an import is told through encontrouDivergencia.
    if (s.situacao == QLatin1String("F"))
        EnviaWebHooks = QStringLiteral("S");
    else if (m_ctx.automatico)
        encontrouDivergencia = true;
    if (m_ctx.ressarcimentoAutomatico != QLatin1String("N"))
        atualizaValorRessarcimento(cmd);
    // Shown after the commit: a modal list must not hold the transaction open, and a save that fails takes
    // the divergences it would list back with it.
    m_mostraDivergencias = s.situacao != QLatin1String("F") && !m_ctx.automatico && m_ctx.utilizaConsoleDivergencia == 0;
    // Tells mostraConferencia that a validation took place; a reopening never gets here and so
    // shows nothing.
    m_validou = true;
}

// Shows the outcome of a validation once the transaction is over. An import and a reopening show
// nothing.
void FechamentoNota::mostraConferencia()
{
    const bool mostra = m_mostraDivergencias, validou = m_validou;
    // The flags are copied and cleared before the call-backs run, so one that starts another save
    // or validation does not find them still set.
    m_mostraDivergencias = m_validou = false;
    if (!validou || m_ctx.automatico)
        return;
    if (mostra && m_ctx.mostraDivergencias)
        m_ctx.mostraDivergencias(chave());
    if (m_ctx.reabreConferencia)
        m_ctx.reabreConferencia();
}

// Validates again without the checks of executa, for an invoice whose divergences are to be worked
// out anew. A pending edit is saved first, so the package sees it. There is no handler here: an
// error leaves before the commit and goes to the caller.
void FechamentoNota::Verifica_Divergencia()
{
    if (editando(nota())) {
        m_ctx.grava();
        nota().Edit();
    }
    m_acao = AcaoNota::Fechar;
    // Nothing is linked or confirmed by a mere validation; clearing these keeps decisions of an
    // earlier executa from acting in this save.
    m_vinculo = Vinculo::Nenhum;
    m_confirmar = false;
    db::Connection &c = conexao();
    db::Transaction transacao(c);
    db::Connection::DeferCommits adiados(c);
    ComandosNota cmd(c, m_ctx.gancho);
    m_mostraDivergencias = m_validou = false;
    Verifica_Divergencia(cmd);
    // Registered only after the validation, just in time for the save whose call-back looks it up.
    const AtualDuranteGravacao atual(this);
    m_ctx.grava();
    transacao.commit();
    emEdicao();
    mostraConferencia();
}

namespace {

// RecalculaCustoUnitarioItens over rows already read (the item key in column 0, its material in 1): each
// item's unit cost over its chain of complement invoices, the chains read at once, the costs written
// together.
void recalculaCustoItens(ComandosNota &cmd, double nota, const db::ResultSet &itens, RegraCustoUnitario regra = RegraCustoUnitario::JanelaItem)
{
    // The rule only swaps the function that values one item of the chain; finding the chains and
    // adding them up is the same for both.
    const std::function<double(const items::ItemCusto &)> custo =
        regra == RegraCustoUnitario::Legada ? items::somarValorItemSemCreditos : items::CustoUnitarioNota;
    std::vector<std::pair<double, QString>> lista;
    lista.reserve(std::size_t(itens.rowCount()));
    for (int i = 0; i < itens.rowCount(); ++i)
        lista.emplace_back(valorNumero(itens.value(i, 0)), valorTexto(itens.value(i, 1)));
    const auto cadeias = items::CadeiasCustoItens(cmd.conexao(), nota, lista);
    std::vector<Params> custos;
    // `cadeias` runs parallel to `lista`, index by index. An item without a chain is skipped and
    // keeps the unit cost it has.
    for (std::size_t i = 0; i < lista.size(); ++i)
        if (cadeias[i])
            custos.push_back(Params{}
                                 .set(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), lista[i].first, ParamType::Float)
                                 .set(QStringLiteral("VALOR_UNITARIO"), items::CalculaCustoUnitario(*cadeias[i], custo).valorUnitario, ParamType::Float));
    cmd.atualizaEmLote(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"), {QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")}, {QStringLiteral("VALOR_UNITARIO")}, custos);
}

} // namespace

// Recomputes the unit costs of an imported invoice if its tax situations call for it. The first
// item answers for the whole invoice: either all its items are recomputed or none.
void FechamentoNota::atualizaDadosCustoMedioUnitario(ComandosNota &cmd)
{
    const double k = chave();
    const db::ResultSet itens = cmd.consulta(QStringLiteral("SELECT SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL, SITUACAO_TRIBUTARIA_IPI, "
                                                            "CODIGO_SITUACAO_TRIBUTARIA, SITUACAO_TRIBUTARIA_PIS FROM KORVA_MAT.ITEM_ENTRADA "
                                                            "WHERE SEQUENCIAL_NOTA_ENTRADA = :N ORDER BY SEQUENCIAL_ITEM_ENTRADA"),
                                             chaveNumerica(QStringLiteral("N"), k));
    if (itens.isEmpty())
        return;
    // The first item's tax situations decide, in this order, whether the costs are recomputed.
    const auto situacao = [&](const QString &sql, int coluna) { return cmd.consulta(sql, Params{}.set(QStringLiteral("C"), valorTexto(itens.value(0, coluna)))); };
    bool recalcula = false;
    const db::ResultSet ipi = situacao(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_IPI = :C"), 2);
    // IPI of type 1 settles the matter, and so does a situation that is not in the table: what is
    // unknown is recomputed rather than skipped.
    if (ipi.isEmpty() || valorNumero(ipi.value(0, 0)) == 1) {
        recalcula = true;
    } else {
        const db::ResultSet icms = situacao(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA FROM KORVA_FIS.SITUACAO_TRIBUTARIA "
                                                           "WHERE CODIGO_SITUACAO_TRIBUTARIA = :C"),
                                            3);
        // Reached only when IPI did not decide. Tax type 1 or tax substitution is enough.
        if (icms.isEmpty() || valorNumero(icms.value(0, 0)) == 1 || valorNumero(icms.value(0, 1)) == 1) {
            recalcula = true;
        } else {
            const db::ResultSet pis = situacao(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                                                              "WHERE CODIGO_SITUACAO_PIS_COFINS = :C"),
                                               4);
            // The last word: PIS/COFINS of type 1 recomputes unless it is marked as zero-rated.
            // With IPI and ICMS undecided, the pair 1 and 0 recomputes, while 1 and 1 leaves the
            // costs alone.
            recalcula = pis.isEmpty() || (valorNumero(pis.value(0, 0)) == 1 && valorNumero(pis.value(0, 1)) != 1);
        }
    }
    if (recalcula)
        recalculaCustoItens(cmd, k, itens);
}

// Recomputes unconditionally, without the tax test of atualizaDadosCustoMedioUnitario. It reads
// only the two columns the shared routine needs, in the order that routine expects.
void RecalculaCustoUnitarioItens(ComandosNota &cmd, double nota, RegraCustoUnitario regra)
{
    recalculaCustoItens(cmd, nota,
                        cmd.consulta(QStringLiteral("SELECT SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL FROM KORVA_MAT.ITEM_ENTRADA "
                                                    "WHERE SEQUENCIAL_NOTA_ENTRADA = :N ORDER BY SEQUENCIAL_ITEM_ENTRADA"),
                                     chaveNumerica(QStringLiteral("N"), nota)),
                        regra);
}

// Puts in the record what is to be reimbursed from the advances linked to the invoice. With "P"
// the user is asked first; any other mode except "N" writes the amount without asking. It is
// stored by the save that follows.
void FechamentoNota::atualizaValorRessarcimento(ComandosNota &cmd)
{
    double valor = 0;
    if (m_ctx.ressarcimentoAutomatico != QLatin1String("N")) {
        // What the advances linked to the invoice hold beyond it, less what already reimburses them.
        const RessarcimentoNota r = LeRessarcimentoNota(cmd, chave());
        valor = r.totalSaldoCompensar;
        // The question appears only while the record holds no reimbursement, so validating an
        // invoice that already has one does not ask again. Any answer but Yes turns the amount
        // into 0.
        if (valor > 0 && m_ctx.ressarcimentoAutomatico == QLatin1String("P") && numeroCampo(nota(), "VALOR_RESSARCIMENTO") == 0) {
            const QString f = QStringLiteral("#,###,##0.00");
            if (core::MessageDlg(QStringLiteral("O(s) adiantamentos(s) selecionados(s) de (R$ ") + formats::FormatFloat(f, r.saldoAdiantamento) +
                                     QStringLiteral(") ultrapassam o Valor do Acerto (R$ ") + formats::FormatFloat(f, numeroCampo(nota(), "VALOR_TOTAL")) +
                                     QStringLiteral("), restando um Saldo a Compensar de (R$ ") + formats::FormatFloat(f, valor) +
                                     QStringLiteral(").  Deseja gerar um ressarcimento neste valor?"),
                                 core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
                valor = 0;
        }
    }
    emEdicao();
    escreveCampo(nota(), "VALOR_RESSARCIMENTO", valor);
}

// Tells whether an item is made up of other materials. All joins are inner ones, so a component
// counts only if it has a stock movement and an EFD item type, and both it and the item's own
// material exist as products. aoGravar requires this before it calls the web hook.
bool FechamentoNota::possuiItemComposto(double chaveNota)
{
    return !conexao()
                .query(QStringLiteral("SELECT 1 FROM KORVA_MAT.ITEM_ENTRADA_COMPOSTO I\n"
                                      "  JOIN KORVA_MAT.ITEM_ENTRADA IE ON IE.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA\n"
                                      "  JOIN KORVA_MAT.MATERIAL MC ON MC.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
                                      "  JOIN KORVA_MAT.MATERIAL MI ON MI.CODIGO_MATERIAL = IE.CODIGO_MATERIAL\n"
                                      "  JOIN KORVA_MAT.CONTA_CORRENTE_ESTOQUE CC ON CC.SEQUENCIAL_MATERIAL = I.SEQUENCIAL_ESTOQUE\n"
                                      "  JOIN KORVA_FIS.TIPO_ITEM_EFD TE ON TE.ID_TIPO_ITEM_EFD = MC.ID_TIPO_ITEM_EFD\n"
                                      "  JOIN KORVA_VEN.PRODUTO PC ON PC.CODIGO_MATERIAL = MC.CODIGO_MATERIAL\n"
                                      "  JOIN KORVA_VEN.PRODUTO PI ON PI.CODIGO_MATERIAL = MI.CODIGO_MATERIAL\n"
                                      " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :N"),
                       chaveNumerica(QStringLiteral("N"), chaveNota))
                .isEmpty();
}

// Checks that the cost objects distributed for each item add up to the item's cost, and refuses
// with the list of materials that do not. It is not part of executa; its message belongs to the
// moment before payable titles are added.
void FechamentoNota::verificaDivergenciaRateioItem()
{
    db::Connection &c = conexao();
    const double k = numeroCampo(nota(), "SEQUENCIAL_NOTA_ENTRADA");
    const bool categoria = valorNumero(c.scalar(QStringLiteral("SELECT OBJETO_CUSTO_ITEM_NOTA_ENTRADA FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA "
                                                               "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
                                                chaveNumerica(QStringLiteral("C"), numeroCampo(nota(), "SEQUENCIAL_CATEGORIA_ENTRADA")))) == 1;
    // The discount is ignored when there is none, or when products and services together give no
    // base it could have been spread over.
    const bool semDesconto = numeroCampo(nota(), "DESCONTOS") <= 0 || numeroCampo(nota(), "TOTAL_PRODUTOS") + numeroCampo(nota(), "VALOR_SERVICO") <= 0;
    const db::ResultSet itens = c.query(QStringLiteral("SELECT CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, APLICACAO_DIRETA, VALOR_TOTAL, DESCONTO_NOTA, "
                                                       "VALOR_FRETE, DESPESAS_ACESSORIAS FROM KORVA_MAT.ITEM_ENTRADA "
                                                       "WHERE SEQUENCIAL_NOTA_ENTRADA = :N ORDER BY SEQUENCIAL_ITEM_ENTRADA"),
                                        chaveNumerica(QStringLiteral("N"), k));
    // What is distributed per material and warehouse, in one statement (a row without warehouse matches no item).
    const db::ResultSet rateio = c.query(QStringLiteral("SELECT CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, SUM(VALOR) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA "
                                                        "WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND CODIGO_ALMOXARIFADO IS NOT NULL "
                                                        "GROUP BY CODIGO_MATERIAL, CODIGO_ALMOXARIFADO"),
                                         chaveNumerica(QStringLiteral("N"), k));
    // Joins material and warehouse into one text key, such as "ABC|3". The warehouse is written
    // without decimals, so the same number from either query gives the same key.
    const auto chaveRateio = [](const QVariant &material, const QVariant &almoxarifado) -> QString {
        return valorTexto(material) + QLatin1Char('|') + QString::number(valorNumero(almoxarifado), 'f', 0);
    };
    QHash<QString, double> distribuidos;
    // The query groups by the same two columns, so each pair comes once with its full sum.
    for (int i = 0; i < rateio.rowCount(); ++i)
        distribuidos.insert(chaveRateio(rateio.value(i, 0), rateio.value(i, 1)), valorNumero(rateio.value(i, 2)));
    QStringList divergentes;
    for (int i = 0; i < itens.rowCount(); ++i) {
        // With the category's option on, every item is checked; otherwise only those with
        // APLICACAO_DIRETA 1.
        if (!categoria && valorNumero(itens.value(i, 2)) != 1)
            continue;
        const double valorTotal = valorNumero(itens.value(i, 3));
        // An item of 100 with a discount of 10, freight of 5 and expenses of 2 costs 97; when the
        // discount does not apply, it costs 107.
        const double custo = (semDesconto ? valorTotal : valorTotal - valorNumero(itens.value(i, 4))) + valorNumero(itens.value(i, 5)) +
                             valorNumero(itens.value(i, 6));
        // An item without warehouse, or with no distribution, is compared with zero and so shows
        // up as divergent if it has a cost.
        const double distribuido = itens.value(i, 1).isNull() ? 0.0 : distribuidos.value(chaveRateio(itens.value(i, 0), itens.value(i, 1)), 0.0);
        if (itemComDivergenciaRateio(valorTotal, custo, distribuido))
            divergentes << valorTexto(itens.value(i, 0));
    }
    if (divergentes.isEmpty())
        return;
    recusa(QStringLiteral("Existem os itens (") + divergentes.join(QLatin1Char(',')) +
               QStringLiteral(") com divergência de rateio de custo. Necessário ajustar antes de adicionar os títulos a pagar!"),
           core::mtInformation);
}

// Sends the recipient's confirmation of the NF-e and records it. It runs inside the save, so a
// refusal by the authority, raised as Recusa, takes the close back with it. It relies on
// verificaAutoridade having checked the document beforehand.
void FechamentoNota::enviaConfirmacao()
{
    db::Connection &c = conexao();
    const QString chaveAcesso = textoCampo(nota(), "CHAVE_ACESSO_NFE").trimmed();
    const QDateTime agora = c.serverDateTime();
    const int empresa = int(numeroCampo(nota(), "CODIGO_EMPRESA"));
    const std::unique_ptr<fiscal::TspdNFe> comp = m_ctx.componenteNFe ? m_ctx.componenteNFe(empresa) : edoc::CriarComponenteNFe(empresa);
    // The state's time zone, on the close's own connection.
    const QString fuso = c.scalar(QStringLiteral("select fuso_horario from korva_mat.estado where uf = :pUF"), Params{}.set(QStringLiteral("pUF"), comp->UF))
                             .toString();
    // The database server's clock (Brasilia's wall time) as the instant it is in that zone.
    const QString dataHora = fiscal::TspdComponent::DataHoraDoServidorNoFuso(agora, fuso);
    const QString retorno = comp->EnviarManifestacaoDestinatario(QStringLiteral("1"), chaveAcesso, m_ctx.cnpjEmpresa, QStringLiteral("Confirmação Manifesto"),
                                                                 dataHora, 1, fuso, QStringLiteral("91"));
    const edoc::TRetornoManager lido = edoc::LerRetornoSefaz(retorno);
    // The reply can carry a status for the message as a whole and another inside infEvento for the
    // event itself. The event's own status decides, and the general one is used only when there is
    // none.
    const QString evento = edoc::RetornaValorTag(edoc::RetornaValorTag(retorno, QStringLiteral("<infEvento"), QStringLiteral("</infEvento")),
                                                 QStringLiteral("<cStat"), QStringLiteral("</cStat"));
    const QString status = evento.isEmpty() ? lido.situacao : evento;
    // 573: the authority already holds this confirmation (sent by a close that did not end): it stands.
    if (status != QLatin1String("135") && status != QLatin1String("573"))
        throw Recusa(QStringLiteral("Nota de Entrada ") + numeroCurto(numeroCampo(nota(), "NOTA_ENTRADA")) + QStringLiteral(", Chave de Acesso ") + chaveAcesso +
                         QStringLiteral(" não pode ser manifestada pelo seguinte motivo: ") + edoc::MotivoRetornoSefaz(lido) + QLatin1Char('!'),
                     core::mtError);
    Params p;
    p.set(QStringLiteral("K"), chaveAcesso, ParamType::String);
    p.set(QStringLiteral("U"), c.user(), ParamType::String);
    p.set(QStringLiteral("R"), retorno, ParamType::String);
    // This row is what later keeps verificaAutoridade from scheduling a second confirmation. It
    // belongs to the close's transaction: if the save fails afterwards the row is lost while the
    // authority keeps the event, and the next attempt meets 573.
    const QString sql = QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, DATA_EVENTO, EVENTO, JUSTIFICATIVA, "
                                       "USUARIO, WEBSERVICE_RETORNO) VALUES (:ID, :K, SYSDATE, '1', NULL, :U, :R)");
    // Within gravaComRestauracao the command object is there, and both the sequence and the insert
    // go through it; without it the same work is done on the connection.
    if (m_cmd) {
        p.set(QStringLiteral("ID"), double(m_cmd->proximoSequencial(QStringLiteral("KORVA_NFE.SQ_HISTORICO_MANIFESTO"))), ParamType::Float);
        m_cmd->executa(sql, p);
    } else {
        p.set(QStringLiteral("ID"), double(c.nextSequenceValue(QStringLiteral("KORVA_NFE.SQ_HISTORICO_MANIFESTO"))), ParamType::Float);
        c.execute(sql, p);
    }
    // The confirmation has been given, so another call-back in the same action does not send it
    // again.
    m_confirmar = false;
}

// Called from the save's commit call-back, before the transaction is final. An exception raised
// here therefore undoes the whole action. The confirmation goes first, since it can still refuse
// the close before the web hook tells anyone about it.
void FechamentoNota::aoGravar(bool exclusao)
{
    if (exclusao)
        return;
    if (m_confirmar)
        enviaConfirmacao();
    // Outside a close or a reopening the operation is "N" and there is nothing to announce; a save
    // made by the checks ends here too.
    if (Tipo_Operacao != QLatin1String("I") && Tipo_Operacao != QLatin1String("D"))
        return;
    // The inexpensive tests come first: the query for composed items runs only when a web hook is
    // wanted and the resource is configured.
    if (EnviaWebHooks != QLatin1String("S") || !globals::RecursoApiConfigurado(QStringLiteral("BrenvikaWebhooks"), QStringLiteral("Reclassificacao")) ||
        !possuiItemComposto(numeroCampo(nota(), "SEQUENCIAL_NOTA_ENTRADA")))
        return;
    // Any answer other than "OK", a missing service included, is raised inside the block so that
    // its own handler adds the same introduction to every failure.
    try {
        const PostReclassificacao &post = servicoReclassificacao();
        const QString resposta = post ? post(numeroCurto(chave()), Tipo_Operacao, QStringLiteral("NF"), QStringLiteral("N"))
                                      : QStringLiteral("Serviço de WebHooks não disponível.");
        if (resposta != QLatin1String("OK"))
            throw core::Exception(resposta);
    } catch (...) {
        throw core::Exception(QStringLiteral("Erro ao comunicar com o WebHooks ") + core::exceptionMessage(std::current_exception()));
    }
    // Cleared only after a successful call, so that a further save by the same action does not
    // announce it twice.
    EnviaWebHooks = QStringLiteral("N");
}

} // namespace korva::entry_invoice
