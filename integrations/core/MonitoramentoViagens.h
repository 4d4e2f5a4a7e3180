#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

#include "platform/soap/SoapValue.h"

#include <functional>

namespace korva::db {
class Connection;
class ResultSet;
} // namespace korva::db

namespace korva::integrations {

namespace internal {
struct Busca;
struct Cadastro;
} // namespace internal

// The trip monitoring of a shipping list (`korva_ven.romaneio`) at the outside service the company's sales
// parameters select (`layout_integracao`): "P" Pathfind (loading confirmation and trip release), "T" Trafegus
// (vehicle, driver, assistant and carrier registration, trip insertion, status and cancellation), "X" Ravex
// (the invoiced trip with its deliveries, invoices and invoice lines; the vehicle with its type and carrier;
// the planned routes imported as shipping lists). Layout "A" is recognised (caption, API id, validation)
// but its calls are not built here.
//
// The state of the window without its widgets: the window sets the company and the shipping list, calls
// `FormShow` and presses the buttons; the document managers do the same without showing it and read the
// progress text and `vViagemFaturada`. Every call finds its resource in the registry of outside APIs
// (`korva_mat.integracao_api` by `vIdApi`, `korva_mat.integracao_recurso` by name), sends one JSON request
// (30 s time limit, credentials only over https or to this machine) and leaves one row in
// `korva_mat.integracao_log`, written apart from any open transaction.
class MonitoramentoViagens
{
public:
    struct LinhaLog
    {
        QString texto;
        QColor cor;
    };
    // The colours of the progress log: steps, errors, success, objects already integrated.
    static QColor corPasso();
    static QColor corErro();
    static QColor corSucesso();
    static QColor corDestaque();

    // On the connection given (the module's "Data_Base" by default).
    explicit MonitoramentoViagens(db::Connection &conexao);
    MonitoramentoViagens();

    // Set by the caller before FormShow.
    int vCodigoEmpresa = 0;
    double vSequencialRomaneio = 0;

    // Window state (read by the managers and the tests).
    int vIdApi = 0;
    QString actionButton;
    bool vErro = false;
    bool vViagemFaturada = false;
    int vStatusCode = 0;
    QString vRecurso;
    QString vIdentificador;
    QString vJsonEnvio;
    QString vJsonRetorno;
    QString vMsgRetorno;
    QString accessToken;

    // Ravex: the objects of the running call (order, invoice, invoice line), the carrier lookup's result,
    // the route being imported and the route import a cancellation addresses (set by the caller).
    double vSequencialPedido = 0;
    double vSequencialNota = 0;
    double vSequencialItemNota = 0;
    bool vExisteTransportadora = false;
    QString vIdRota;
    double vidRetornoRoteirizador = 0;
    // The order export: the client, its type, the product and the order line being sent.
    double vCodigoCliente = 0;
    double vSequencialTipoCliente = 0;
    double vSequencialProduto = 0;
    double vSequencialItemPedido = 0;
    // The vehicle of "Envia Carga" and the default freight modality of the shipping lists a route import
    // creates, given by the caller (the routing-orders window).
    int vCodigoVeiculo = 0;
    QString vModalidadeFretePadrao;

    // "Integração Monioramento de Viagem", with the service's name once FormShow knows the layout.
    QString caption() const { return m_caption; }
    QString layout() const;
    // The shipping-list panel: number, plate, driver id and name.
    QString romaneioTexto() const;
    QString placaVeiculo() const;
    QString idMotoristaTexto() const;
    QString nomeMotorista() const;

    // Progress log: every line written, in order, and its plain text (what the managers copy).
    const QList<LinhaLog> &linhas() const { return m_linhas; }
    QString textoLog() const;
    // Receives each line as it is written (the window's rich-text log).
    void setSaidaLog(std::function<void(const LinhaLog &)> saida) { m_saida = std::move(saida); }
    // The three-digit application code of the Trafegus service (header X-App-Trafegus); by default the
    // module's setting.
    void setCodigoAppTrafegus(const QString &codigo) { m_codigoApp = codigo; }
    // The time limit of every call (30 s).
    void setTempoLimiteMs(int ms) { m_tempoLimiteMs = ms; }

    void exibirLog(const QString &texto, const QColor &cor);

    void FormShow();
    void CarregaDadosRomaneio(double sequencialRomaneio, int codigoEmpresa);
    void btn_EnviaClick();
    void btnCorrigeClick();
    void btnCancelaClick();
    void btnEnviaCargaClick();
    void btnEnviaPedidosClick();
    void btnProcessaRetornoClick();
    void btnCancelaRotaClick();

    bool ValidaParametrizacao(const QString &layout, int idApi);
    bool OperacaoEnvia(const QString &layout, QString &saida, int idApi);
    bool OperacaoResolve(const QString &layout, QString &saida, int idApi);
    bool OperacaoCancela(const QString &layout, QString &saida, int idApi);
    bool OperacaoEnviaCarga(const QString &layout, QString &saida, int idApi);
    bool OperacaoEnviaPedido(const QString &layout, QString &saida, int idApi);
    bool OperacaoRoteirizadorRetorno(const QString &layout, QString &saida, int idApi);
    bool OperacaoRoteirizadorCancelaRotas(const QString &layout, QString &saida, int idApi);

    // The request pattern's routines.
    bool Autenticacao(const QString &recurso, int idApi);
    void GravarLogIntegracao(const QString &recurso, int tipo, const QString &identificador, const QString &retorno, const QString &envio,
                             const QString &chave, int status, double idApi);
    // Raises the window's text for a status from 400 to 499.
    static void VerificarStatusHttp(int status);
    static QString textoStatusHttp(int status);
    // The first non-empty value of a key of that name (without case), searched depth-first, into the first
    // element of each array; empty when there is none or the text is no JSON object.
    static QString getCamposJsonString(const QString &json, const QString &chave);
    double Sequence(const QString &nome);

    // Trafegus: master data (found or registered), the trip, its status and its cancellation.
    bool BuscarVeiculoTrafegus(const QString &recurso, int idApi);
    bool EnviarVeiculoTrafegus(const QString &recurso, int idApi);
    bool BuscarMotorista(const QString &recurso, int idApi);
    bool EnviarMotorista(const QString &recurso, int idApi);
    bool BuscarAjudante(const QString &recurso, int idApi);
    bool EnviarAjudante(const QString &recurso, int idApi);
    bool BuscarTransportador(const QString &recurso, int idApi);
    bool EnviarTransportador(const QString &recurso, int idApi);
    bool InserirViagem(const QString &recurso, int idApi);
    bool CancelarViagem(const QString &recurso, int idApi);
    bool AtualizarViagem(const QString &recurso, int idApi);
    // The trip document InserirViagem posts (indented JSON), for the shipping list as the database holds it.
    QString documentoViagem();

    // Pathfind: loading confirmation, release, release query, release reversal.
    bool ConfirmarCarregamento(const QString &recurso, int idApi);
    bool LiberarViagem(const QString &recurso, int idApi);
    bool ConsultarLiberacaoViagem(const QString &recurso, int idApi);
    bool ReverterLiberacaoViagem(const QString &recurso, int idApi);

    // Cargo risk management (layout "A"): the shipping list's monitoring request (SMP) registered, looked up
    // and cancelled at the service (port type ISMP, MonitoramentoApisul.cpp); the list keeps its SMP as
    // "number/year" in id_integracao_apisul and status 7 while it has one.
    void btnApisulEnviaClick();
    void btnApisulBuscaClick();
    void btnApisulCancelaClick();
    // The request the send registers for the shipping list as the database holds it (with token read).
    soap::ContractPtr montaSmpApisul();
    // A state's UTC offset as a schema date-time carries it ("-04:00"); empty when it has none.
    QString ObterFusoHorario(const QString &uf);
    // The service's address (empty: the configured one).
    void setEnderecoApisul(const QString &endereco) { m_enderecoApisul = endereco; }
    // The service's access code, and the last request sent to it as it went out.
    qint32 token = 0;
    QString mmRequest;
    // Ravex, the invoiced trip: found by the shipping list, sent, its deliveries (one per order), invoices
    // and invoice lines sent, and cancelled. Each object that the service accepts keeps its id in the row
    // it came from and is not sent again.
    bool localizarViagemFaturadaIdentificador(const QString &recurso, int idApi);
    bool enviarViagemFaturada(const QString &recurso, int idApi);
    bool localizarEntrega(const QString &recurso, int idApi);
    bool enviarEntrega(const QString &recurso, int idApi);
    bool enviarNotasFiscais(const QString &recurso, int idApi);
    bool enviarItensNotasFiscais(const QString &recurso, int idApi);
    bool cancelarViagemFaturada(const QString &recurso, int idApi);
    // The bodies of those calls for the rows as the database holds them now: the trip, the delivery of
    // order `vSequencialPedido`, the invoice `vSequencialNota`, the invoice line `vSequencialItemNota`.
    QString corpoViagemFaturada();
    QString corpoEntrega();
    QString corpoNotaFiscal();
    QString corpoItemNotaFiscal();

    // Ravex, the vehicle of "Envia Carga": its fleet type registered, its owner looked up as a carrier and
    // the vehicle registered.
    bool enviarTipoVeiculo(const QString &recurso, int idApi);
    bool localizarTransportadora(const QString &recurso, int idApi);
    bool enviarVeiculoRavex(const QString &recurso, int idApi);
    bool alterarVeiculoRavex(const QString &recurso, int idApi);
    QString corpoTipoVeiculo();
    QString corpoVeiculo();

    // Ravex, the order export ("Envia Pedidos", the orders listed under key 1 of KORVA.CLAUSULA_IN): the
    // client's type as a reference group, the delivery address's state and town looked up, the client as a
    // reference point, the products, the order and its lines; an order whose lines all went is marked
    // integrated. The bodies are of the order `vSequencialPedido` and its line `vSequencialItemPedido`.
    bool enviarGrupoReferencia(const QString &recurso, int idApi);
    bool ObterEstado(const QString &recurso, int idApi);
    bool ObterCidade(const QString &recurso, int idApi);
    bool enviarPontoReferencia(const QString &recurso, int idApi);
    bool enviarProdutos(const QString &recurso, int idApi);
    bool enviarPedido(const QString &recurso, int idApi);
    bool enviarItensPedido(const QString &recurso, int idApi);
    QString corpoPontoReferencia();
    QString corpoProduto();
    QString corpoPedido();
    QString corpoItemPedido();

    // Ravex, the planned routes: each route of the period becomes a shipping list with its orders; a route
    // import and its orders cancelled.
    bool obterRotas(const QString &recurso, int idApi);
    bool obterItensRota(const QString &recurso, int idApi, const QString &placa, double idRetornoRoteirizador);
    bool cancelarRota(const QString &recurso, int idApi);
    bool cancelarPedido(const QString &recurso, int idApi);
    int BuscarCodigoVeiculoPlaca(const QString &placa, int codigoEmpresa, double sequencialRomaneio);
    bool PedidoForaDaEmpresa(int codigoEmpresa, double sequencialPedido);
    bool PedidoVinculadoRomaneio(int codigoEmpresa, double sequencialPedido);
    bool PedidoCancelado(int codigoEmpresa, double sequencialPedido, double sequencialRomaneio);

    // A street, "," and the number, within 50 characters (the street cut first).
    static QString logradouroComNumero(const QString &rua, const QString &numero);

private:
    struct Registro
    {
        bool existe = false;
        QString nomeRecurso;
        QString recurso;
        QString usuario;
        QString senha;
        QString operador;
        QVariant idRecurso;
    };
    struct Resposta
    {
        int status = 0;
        QString texto;
        QString url;
    };
    enum class Verbo { Get, Post, Put };

    void botao(const QString &palavra, const std::function<bool(const QString &, QString &, int)> &operacao);
    Registro registro(int idApi, const QString &nome);
    // The resource check of a call: its step text, then the registry row or a red message and the abort.
    Registro verificaRecurso(const QString &passo, const QString &recurso, const QString &w, bool levantaRecursoPendente = false);
    Resposta envia(Verbo verbo, const QString &url, const QString &corpo, const QString &tipoConteudo = QStringLiteral("application/json"));
    void pendente(int status, const QString &recurso, const QString &envio, const QString &identificador);
    [[noreturn]] void aborta();
    QString chaveRomaneio() const;
    void gravaRomaneio(const QString &sets, const QVariantList &valores);
    bool busca(const internal::Busca &b);
    bool cadastra(const internal::Cadastro &c);
    std::function<void(const QString &)> gravaVeiculo();
    std::function<void(const QString &)> gravaPessoa(const QVariant &entidade);
    void gravaCodigo(const QString &tabela, const QString &coluna, const QString &chave, const QString &codigo, const QVariant &valorChave);
    db::ResultSet cabecalhoViagem();
    QString idViagem();
    QString urlDaRota(const QString &recurso);
    void carregaParametros();
    void carregaRomaneio();
    bool trafegus() const { return layout() == QLatin1String("T"); }
    bool operacaoApisul(int idApi, void (MonitoramentoViagens::*botaoApisul)());
    void gravaLogApisul(const QString &identificador, const QString &retorno, const QString &envio, int status);
    soap::ContractPtr chamaApisul(const QString &identificador, int statusFalha, const std::function<QString()> &envio,
                                  const std::function<soap::ContractPtr()> &chamada);
    QString m_enderecoApisul;
    // Ravex: the resource check that, for the calls that do not abort, sets vErro and returns false.
    bool verificaRecursoRavex(const QString &passo, const QString &recurso, Registro &reg);
    bool aceitaRavex(const Resposta &r) const;
    bool viagemRavex(int idApi);
    bool cargaRavex(int idApi);
    bool itensDaNota(int idApi, const QVariantMap &nota);
    db::ResultSet viagemFaturada();
    db::ResultSet entregas();
    db::ResultSet notasFiscais();
    db::ResultSet itensNotaFiscal(double idNotaFiscal);
    bool enviaNota(const QString &recurso, int idApi, QVariantMap nota);
    bool enviaItem(const QString &recurso, int idApi, const QVariantMap &nota, const QVariantMap &item);
    // The failure of a call that returns false: the pending-call fields, the red line and its log row.
    void falhaRavex(int status, const QString &recurso, const QString &envio, const QString &identificador, const QString &mensagem, const QString &retorno,
                    const QString &chave, int idApi);
    int m_pedidosVinculados = 0;
    bool cancelaNaRoteirizacao(const QString &passo, const QString &recurso, int idApi, const std::function<void()> &aceita);
    // The order export's queries: the order with its client and address, the client's ids, the lines.
    void carregaPedidoRavex();
    db::ResultSet itensPedido();
    bool pedidosRavex(int idApi);
    bool pedidoRavex(int idApi, const QString &pedido);
    void gravaLocalOuCliente(const char *coluna, const QString &valor);
    struct Localidade
    {
        QString passo;
        QList<std::pair<QString, QString>> valores;
        const char *coluna;
        QString achado, naoAchado, identificador, pendente, falha;
    };
    bool buscaLocalidade(const QString &recurso, int idApi, const Localidade &l);
    struct CadastroRavex
    {
        QString passo;
        Verbo verbo = Verbo::Post;
        QString sufixo;
        QString corpo;
        bool recusaSemFalha = false;
        QString campoId = QStringLiteral("data");
        std::function<void(const QString &)> grava;
        QString sucesso;
        QString identificador;
        QString chave;
        QString recursoPendente;
        QString pendente;
        QString falha;
    };
    bool cadastroRavex(const QString &recurso, int idApi, const CadastroRavex &c);
    QVariantMap m_pedido;
    QVariantMap m_clienteRavex;
    QVariantMap m_itemPedido;
    db::ResultSet tipoVeiculo();
    db::ResultSet veiculo();

    db::Connection &m_c;
    QString m_caption;
    QList<LinhaLog> m_linhas;
    std::function<void(const LinhaLog &)> m_saida;
    QString m_codigoApp;
    int m_tempoLimiteMs = 30000;
    int m_ultimoStatus = 0;

    // What FormShow and the validation read.
    QVariantMap m_parametros;
    QVariantMap m_romaneio;
    QVariantMap m_ajudante;
    QString m_ultimoRecursoConsultado;
    int m_statusValidado = 0;

    // The authenticator attached to the client: basic (Trafegus) or bearer (Pathfind).
    enum class Autenticador { Nenhum, Basico, Portador } m_autenticador = Autenticador::Nenhum;
    QString m_usuarioBasico;
    QString m_senhaBasica;
};

} // namespace korva::integrations
